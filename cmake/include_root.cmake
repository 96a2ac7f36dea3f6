# Each library sees only the headers of the libraries it links. A library's
# include folder is made in the build tree and holds links to its own headers
# alone, under the path they have below src/, so that `#include
# "platform/pc.h"` compiles only where adcrawl_platform is linked, and a
# folder's subfolders stay apart from it.
function(adcrawl_include_root target)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include_root/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
