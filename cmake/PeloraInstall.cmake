# Install rules of the program and the device-link library; the launcher's folder adds its own.
include(GNUInstallDirs)
if(PELORA_GUI)
  install(TARGETS PeloraK2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The menu entry names the installed program, whose prefix is known only when installing.
  # The entry also tells the installed program that it runs from a prefix and keeps its files
  # in the user's folders.
  install(CODE "set(ENTRY_TEMPLATE \"${CMAKE_SOURCE_DIR}/resources/desktop/pelorak2.desktop.in\")
set(ENTRY_WORK \"${CMAKE_BINARY_DIR}/install\")
set(ENTRY_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(ENTRY_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
set(ENTRY_PROGRAM PeloraK2)
set(ENTRY_EXEC_VARIABLE PELORA_EXEC)")
  install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)
endif()
install(TARGETS QlxLink LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
