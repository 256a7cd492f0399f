# Run by `cmake --install`: writes the freedesktop thumbnailer file with the
# path of pictool under the prefix installed into (which --prefix may give
# only now) and installs it, so that it is listed in install_manifest.txt.
# Needs RORAR_THUMBNAILER_IN, RORAR_THUMBNAILER_OUT, RORAR_BINDIR and
# RORAR_DATADIR set by the caller.
if(IS_ABSOLUTE "${RORAR_BINDIR}")
  set(RORAR_PICTOOL "${RORAR_BINDIR}/pictool")
else()
  set(RORAR_PICTOOL "${CMAKE_INSTALL_PREFIX}/${RORAR_BINDIR}/pictool")
endif()
if(IS_ABSOLUTE "${RORAR_DATADIR}")
  set(dest "${RORAR_DATADIR}/thumbnailers")
else()
  set(dest "${CMAKE_INSTALL_PREFIX}/${RORAR_DATADIR}/thumbnailers")
endif()
configure_file("${RORAR_THUMBNAILER_IN}" "${RORAR_THUMBNAILER_OUT}" @ONLY)
file(INSTALL DESTINATION "${dest}" TYPE FILE FILES "${RORAR_THUMBNAILER_OUT}")
