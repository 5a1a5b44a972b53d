# Install step: writes the launcher's desktop entry for the prefix being installed to, then
# brings the prefix's type and entry databases up to date when installing in place.
if(IS_ABSOLUTE "${DOCROUTER_BINDIR}")
  set(launcher "${DOCROUTER_BINDIR}/Docrouter")
else()
  set(launcher "${CMAKE_INSTALL_PREFIX}/${DOCROUTER_BINDIR}/Docrouter")
endif()
if(IS_ABSOLUTE "${DOCROUTER_DATADIR}")
  set(datadir "${DOCROUTER_DATADIR}")
else()
  set(datadir "${CMAKE_INSTALL_PREFIX}/${DOCROUTER_DATADIR}")
endif()

# Quoted as an Exec value: \ " ` $ escaped, % doubled, then every backslash doubled again
# for the entry's own string escapes.
set(exec "${launcher}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
set(DOCROUTER_EXEC "\"${exec}\"")

configure_file("${DOCROUTER_DESKTOP_TEMPLATE}" "${DOCROUTER_DESKTOP_WORK}/docrouter.desktop" @ONLY)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${DOCROUTER_DESKTOP_WORK}/docrouter.desktop")

# A staged install (DESTDIR) leaves the databases to the package's own scripts.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  if(update_mime)
    execute_process(COMMAND "${update_mime}" "${datadir}/mime" OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
  endif()
  find_program(update_desktop update-desktop-database)
  if(update_desktop)
    execute_process(COMMAND "${update_desktop}" "${datadir}/applications" OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
  endif()
endif()
