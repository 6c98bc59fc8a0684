# The Debian package, made by CPack from what `cmake --install` puts in
# place (scripts/package.sh configures a build for /usr and runs it):
#   cpack -G DEB    ->  quorvel_<version>_<arch>.deb
# Its dependencies are worked out by dpkg-shlibdeps from the programs and
# libraries it holds; the shlibs file and the ldconfig trigger register the
# library, so that a program linked by pkg-config finds it without an rpath.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "English plain text cut into one sentence per line")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel turns English plain-text files into files with one sentence per\n\
line, for corpus work. It holds a desktop program, a command line for batch\n\
work and pipelines, a C++ library with its header, CMake package and\n\
pkg-config file, and a Python package for Debian's python3 with a helper\n\
for Dask clusters.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The library is registered by dpkg's ldconfig trigger, not by maintainer
# scripts (CPack's own are dropped once it has built the package).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/DropLdconfigScripts.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The window opens folders and results through xdg-open; the Python
# package's cluster helper runs on Dask.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3, python3-distributed")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_SOURCE_GENERATOR "")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvel
  EXCLUDE_FROM_ALL COMPONENT debian)
# What every install holds, then what only the package does.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};Quorvel;ALL;/" "${PROJECT_BINARY_DIR};Quorvel;debian;/")
include(CPack)
