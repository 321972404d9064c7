# The maintainer of a Debian package, as Debian's own tools find one:
# DEBFULLNAME and DEBEMAIL (else EMAIL) when they are set, else the building
# user's name from the password database and user@host.
#
#   include(cmake/debian_maintainer.cmake)
#   quilby_debian_maintainer(maintainer)       # "Name <address>"
#
# Run as a script (cmake -P), it prints what it finds, for the tests.
function(quilby_debian_maintainer out)
  execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(name "$ENV{DEBFULLNAME}")
  if(NOT name)
    execute_process(COMMAND getent passwd ${user} OUTPUT_VARIABLE entry OUTPUT_STRIP_TRAILING_WHITESPACE)
    # The fifth field, up to its first comma, is the user's full name.
    string(REGEX REPLACE "^[^:]*:[^:]*:[^:]*:[^:]*:([^:,]*).*" "\\1" name "${entry}")
    if(NOT name OR name STREQUAL entry)
      set(name "${user}")
    endif()
  endif()
  set(address "$ENV{DEBEMAIL}")
  if(NOT address)
    set(address "$ENV{EMAIL}")
  endif()
  if(NOT address)
    cmake_host_system_information(RESULT host QUERY FQDN)
    set(address "${user}@${host}")
  endif()
  set(${out} "${name} <${address}>" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quilby_debian_maintainer(maintainer)
  message("${maintainer}")
endif()
