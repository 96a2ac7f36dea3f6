# The Debian package: `cpack --preset dist` after building the dist preset
# writes build/dist/adcrawl_<version>_<arch>.deb. Its dependencies are what
# dpkg-shlibdeps finds the programs linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME adcrawl)
set(CPACK_PACKAGE_VENDOR "adcrawl developers")
set(CPACK_PACKAGE_CONTACT "${ADCRAWL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "advertisement screen for a dial-up board")
set(CPACK_PACKAGE_DESCRIPTION
  "A self-running advertisement screen for a dial-up board: the board's grey
message rises out of the bottom of a 320 x 200 VGA screen and crawls away
over fixed stars, shaded darker with distance, until a key is pressed.

It runs on an emulated PC of its own. adcrawl shows it in a desktop window
with sharp pixels at the VGA's 70 frames a second; adcrawl-term shows it in
a terminal (sixel, kitty graphics or coloured half blocks), also as a board's
door for its callers; adcrawl-capture runs it headless and exports it as an
animated GIF, PNG stills or raw frames for video encoders.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/open_folders.cmake)
include(CPack)
