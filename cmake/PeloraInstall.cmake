# Install rules of the program and the device-link library; the launcher's folder adds its own.
include(GNUInstallDirs)
if(PELORA_GUI)
  install(TARGETS PeloraK2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS QlxLink LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
