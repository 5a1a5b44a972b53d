# Install step: writes the launcher's desktop entry for the prefix being installed to, then
# brings the prefix's type database up to date when installing in place.
set(ENTRY_TEMPLATE "${DOCROUTER_DESKTOP_TEMPLATE}")
set(ENTRY_WORK "${DOCROUTER_DESKTOP_WORK}")
set(ENTRY_BINDIR "${DOCROUTER_BINDIR}")
set(ENTRY_DATADIR "${DOCROUTER_DATADIR}")
set(ENTRY_PROGRAM Docrouter)
set(ENTRY_EXEC_VARIABLE DOCROUTER_EXEC)
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/InstallDesktopEntry.cmake")

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  if(update_mime)
    execute_process(COMMAND "${update_mime}" "${entry_datadir}/mime" OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
  endif()
endif()
