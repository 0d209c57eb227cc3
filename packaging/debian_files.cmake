# Run by CPack on the staged tree before the Debian package is packed: adds the copyright
# and the changelog Debian policy asks of every package, and compresses the manual pages
# and the changelog as it wants them (gzip -9, no name or time stamp, so the package is
# reproducible).
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}/share/doc/dashboard")
  message(FATAL_ERROR "no staged documentation under ${root}")
endif()
file(COPY_FILE "${CPACK_DASHBOARD_DEBIAN_COPYRIGHT}" "${root}/share/doc/dashboard/copyright")
file(COPY_FILE "${CPACK_DASHBOARD_DEBIAN_CHANGELOG}" "${root}/share/doc/dashboard/changelog")
file(GLOB pages "${root}/share/man/man1/*.1")
foreach(file IN LISTS pages ITEMS "${root}/share/doc/dashboard/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()
