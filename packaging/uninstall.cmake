# Removes the files that an install wrote (below $DESTDIR when set), as listed in its manifest
# (cmake -DMANIFEST=<file> -P uninstall.cmake). Folders are left: others may share them.
if(NOT DEFINED MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: no record of an install at \"${MANIFEST}\" (run make install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  set(file "$ENV{DESTDIR}${file}")  # the manifest names the files without DESTDIR
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
