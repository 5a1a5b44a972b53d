# Install step: writes a program's desktop entry for the prefix being installed to and brings the
# prefix's entry database up to date when installing in place. The caller sets ENTRY_TEMPLATE
# (a .desktop.in), ENTRY_WORK, ENTRY_BINDIR, ENTRY_DATADIR, ENTRY_PROGRAM (the file name in the
# program folder) and ENTRY_EXEC_VARIABLE (the template's placeholder of the Exec value);
# entry_datadir is left set for it.
if(IS_ABSOLUTE "${ENTRY_BINDIR}")
  set(entry_program "${ENTRY_BINDIR}/${ENTRY_PROGRAM}")
else()
  set(entry_program "${CMAKE_INSTALL_PREFIX}/${ENTRY_BINDIR}/${ENTRY_PROGRAM}")
endif()
if(IS_ABSOLUTE "${ENTRY_DATADIR}")
  set(entry_datadir "${ENTRY_DATADIR}")
else()
  set(entry_datadir "${CMAKE_INSTALL_PREFIX}/${ENTRY_DATADIR}")
endif()

# Quoted as an Exec value: \ " ` $ escaped, % doubled, then every backslash doubled again
# for the entry's own string escapes.
set(exec "${entry_program}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
set(${ENTRY_EXEC_VARIABLE} "\"${exec}\"")

get_filename_component(entry_name "${ENTRY_TEMPLATE}" NAME)
string(REGEX REPLACE "\\.in$" "" entry_name "${entry_name}")
configure_file("${ENTRY_TEMPLATE}" "${ENTRY_WORK}/${entry_name}" @ONLY)
file(INSTALL DESTINATION "${entry_datadir}/applications" TYPE FILE FILES "${ENTRY_WORK}/${entry_name}")

# A staged install (DESTDIR) leaves the databases to the package's own scripts.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_desktop update-desktop-database)
  if(update_desktop)
    execute_process(COMMAND "${update_desktop}" "${entry_datadir}/applications" OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
  endif()
endif()
