# Each library sees only the headers of the libraries it links. A library's
# include folder is made in the build tree and holds links to its own headers
# alone, under the path they have below src/, so that `#include
# "platform/pc.h"` compiles only where adcrawl_platform is linked, and a
# folder's subfolders stay apart from it.

# Links `headers` into `root` under `folder`.
function(adcrawl_link_headers root folder)
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS ARGN)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
endfunction()

function(adcrawl_include_root target)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include_root/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    adcrawl_link_headers(${root} ${folder} ${headers})
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# A library that shows what links it one header of its folder, `header`, and
# keeps the others to its own sources.
function(adcrawl_public_header target folder header)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include_root/${target})
  set(own ${CMAKE_CURRENT_BINARY_DIR}/own_headers/${target})
  file(REMOVE_RECURSE ${root} ${own})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${folder}/${header})
    message(FATAL_ERROR "${target}: src/${folder}/${header} does not exist")
  endif()
  adcrawl_link_headers(${root} ${folder} ${PROJECT_SOURCE_DIR}/src/${folder}/${header})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  list(REMOVE_ITEM headers ${PROJECT_SOURCE_DIR}/src/${folder}/${header})
  adcrawl_link_headers(${own} ${folder} ${headers})
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${own})
endfunction()

# A library of some files of a folder whose other files make another: it
# shows what links it `headers` of `folder` alone.
function(adcrawl_named_headers target folder)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include_root/${target})
  file(REMOVE_RECURSE ${root})
  set(headers)
  foreach(header IN LISTS ARGN)
    list(APPEND headers ${PROJECT_SOURCE_DIR}/src/${folder}/${header})
  endforeach()
  adcrawl_link_headers(${root} ${folder} ${headers})
  target_include_directories(${target} PUBLIC ${root})
endfunction()
