# Run by CPack after it has built the package (CPACK_POST_BUILD_SCRIPTS).
# CPack gives a package with a library postinst and postrm scripts that
# call ldconfig; the package registers its library by dpkg's ldconfig
# trigger instead, and a postrm would keep dpkg's record of the package
# after `dpkg -r`. The package is taken apart, the two scripts dropped, and
# packed again with dpkg-deb.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  execute_process(COMMAND dpkg-deb --root-owner-group -b "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
