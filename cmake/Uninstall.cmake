# Removes what the last `cmake --install` from this build wrote, as its
# install_manifest.txt lists it:
#   cmake --build BUILD --target uninstall       (sudo for a system prefix)
# With DESTDIR set, the files are removed below it, as they were staged.
# Folders are left: others may share them.
set(manifest "${QUORVEL_BUILD_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: ${manifest} is missing (it is written by cmake --install)")
endif()
file(STRINGS "${manifest}" installed)
set(removed 0)
foreach(file IN LISTS installed)
  set(path "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      message(FATAL_ERROR "Could not remove ${path}")
    endif()
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
message(STATUS "Removed ${removed} installed files")
