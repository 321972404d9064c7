# Run by CPack once the package's files are staged (CPACK_PRE_BUILD_SCRIPTS):
# removes the .comment section from every ELF file below the staging folder.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${path}")
    continue()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_QUILBY_OBJCOPY}" --remove-section=.comment "${path}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
