# The maintainer of a Debian package, as Debian's own tools find one:
# DEBFULLNAME and DEBEMAIL (else EMAIL) when they are set, else the building
# user's name from the password database and user@host.
#
#   include(cmake/debian_maintainer.cmake)
#   quilby_debian_maintainer(maintainer)       # "Name <address>"
#
# An address made up from the user and the host is one no mail reaches when
# the host has no domain (root@vm), and a package signed by root is one
# lintian refuses: then the configure step says so in one warning line, and
# the package is still made. Run as a script (cmake -P), it prints what it
# finds, for the tests; -DQUILBY_MAINTAINER_HOST=NAME stands in for the host.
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
    if(DEFINED QUILBY_MAINTAINER_HOST)
      set(host "${QUILBY_MAINTAINER_HOST}")
    else()
      cmake_host_system_information(RESULT host QUERY FQDN)
    endif()
    set(address "${user}@${host}")
    set(why "")
    if(NOT host MATCHES "\\.")
      set(why "the building user at a host without a domain")
    elseif(user STREQUAL "root")
      set(why "root, the building user")
    endif()
    if(why)
      message(NOTICE "quilby: warning: the Debian package's maintainer would be \"${name} <${address}>\", "
                     "${why}, which lintian refuses; set DEBFULLNAME and DEBEMAIL for cmake --preset")
    endif()
  endif()
  set(${out} "${name} <${address}>" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quilby_debian_maintainer(maintainer)
  message("${maintainer}")
endif()
