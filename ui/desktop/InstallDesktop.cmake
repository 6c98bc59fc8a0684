# Writes the desktop menu entry and its launcher at install time, when
# CMAKE_INSTALL_PREFIX is the prefix given to cmake --install (--prefix P),
# so that both point into the prefix the program is installed in, not the
# one the build was configured with. Expects QUORVEL_DESKTOP_SOURCE and the
# GNUInstallDirs folders QUORVEL_BINDIR, QUORVEL_DATADIR, QUORVEL_LIBEXECDIR.
foreach(dir BINDIR DATADIR LIBEXECDIR)
  if(IS_ABSOLUTE "${QUORVEL_${dir}}")
    set(full_${dir} "${QUORVEL_${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${QUORVEL_${dir}}")
  endif()
endforeach()
set(QUORVEL_PROGRAM "${full_BINDIR}/quorvel")
set(QUORVEL_SHIPPED_LIST "${full_DATADIR}/quorvel/abbrev.ini")
set(QUORVEL_LAUNCHER "${full_LIBEXECDIR}/quorvel/quorvel-desktop")
set(entry "${full_DATADIR}/applications/quorvel.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${QUORVEL_LAUNCHER}")
configure_file("${QUORVEL_DESKTOP_SOURCE}/quorvel-desktop.in" "$ENV{DESTDIR}${QUORVEL_LAUNCHER}"
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
               GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
message(STATUS "Installing: $ENV{DESTDIR}${entry}")
configure_file("${QUORVEL_DESKTOP_SOURCE}/quorvel.desktop.in" "$ENV{DESTDIR}${entry}" @ONLY)
# Listed in the install manifest like every installed file, so that the
# uninstall target takes them back too.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${QUORVEL_LAUNCHER}" "${entry}")
