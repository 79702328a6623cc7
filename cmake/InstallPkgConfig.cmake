# Writes and installs pelmo_api.pc at install time, when the prefix is known:
# `cmake --install --prefix` and CPack choose it then, not at configure time.
# Called from the install script with PELMO_PC_TEMPLATE, PELMO_PC_OUTPUT_FOLDER,
# PELMO_PC_VERSION, PELMO_PC_LIBDIR and PELMO_PC_INCLUDEDIR (the configured
# install folders, relative to the prefix or absolute).
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(PROJECT_VERSION "${PELMO_PC_VERSION}")
# Folders below the prefix are named through ${prefix}, so that
# pkg-config --define-prefix can move them.
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${PELMO_PC_${kind}}")
    set(full_${kind} "${PELMO_PC_${kind}}")
    set(pc_${kind} "${PELMO_PC_${kind}}")
  else()
    set(full_${kind} "${prefix}/${PELMO_PC_${kind}}")
    set(pc_${kind} "\${prefix}/${PELMO_PC_${kind}}")
  endif()
endforeach()
set(libdir "${pc_LIBDIR}")
set(includedir "${pc_INCLUDEDIR}")
# Each destination gets a file of its own, so installs into several
# destinations at once (a staging folder, CPack's) never share one.
string(MD5 destination "$ENV{DESTDIR}${full_LIBDIR}")
set(output "${PELMO_PC_OUTPUT_FOLDER}/${destination}/pelmo_api.pc")
configure_file("${PELMO_PC_TEMPLATE}" "${output}" @ONLY)
file(INSTALL DESTINATION "${full_LIBDIR}/pkgconfig" TYPE FILE FILES "${output}")
