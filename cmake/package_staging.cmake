# Run by cpack between staging the installed files and building the package: refuses to build
# a Debian package whose dependencies could not be worked out, and compresses the manual pages
# and the changelog as Debian wants them (cmake --install leaves them plain).
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(ZQ_SHLIBDEPS dpkg-shlibdeps)
  if(NOT ZQ_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps (from dpkg-dev) is needed to work out the package's "
                        "dependencies; install dpkg-dev")
  endif()
  find_program(ZQ_GZIP gzip REQUIRED)
  file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
  file(GLOB_RECURSE changelogs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/*/changelog")
  foreach(file IN LISTS pages changelogs)
    # -n: no name or time stamp inside, so the same file always compresses the same
    execute_process(COMMAND ${ZQ_GZIP} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()
