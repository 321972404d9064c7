# The walls between the folders, kept by the build.
#
# No folder is on any include path. Instead every library names the headers
# it shows to what links it, and quilby_headers links each of them into an
# include folder of that library's own in the build tree, under its path from
# the project root, so that "#include "engine/world.h"" reads as everywhere.
# That folder is the library's include interface. A target thus sees the
# headers of what it links and nothing else, and an include across a wall is
# a build error: "platform/pmwin.h: No such file or directory".

# quilby_headers(<target> <header>...): the headers, named relative to the
# current source folder, become <target>'s include interface (INTERFACE for
# an interface library, PUBLIC otherwise).
function(quilby_headers target)
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  # Built afresh at every configure, so that a header taken off a list is
  # gone from the interface as well.
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS ARGN)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "quilby_headers(${target}): no header ${folder}/${header}")
    endif()
    set(link ${root}/${folder}/${header})
    get_filename_component(link_dir ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_dir})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
