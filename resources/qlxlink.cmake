# The device-link library carried inside the program as the resource ":/QLXDLL"; the program
# writes it beside itself and loads it from there. Debug information is left out of the copy.
set(PELORA_QLXDLL_DIR ${CMAKE_CURRENT_BINARY_DIR}/qlxdll)
set(PELORA_QLXDLL ${PELORA_QLXDLL_DIR}/QLXDLL)
file(MAKE_DIRECTORY ${PELORA_QLXDLL_DIR})
if(CMAKE_OBJCOPY)
  set(qlxdll_copy ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:QlxLink> ${PELORA_QLXDLL})
else()
  set(qlxdll_copy ${CMAKE_COMMAND} -E copy $<TARGET_FILE:QlxLink> ${PELORA_QLXDLL})
endif()
add_custom_command(
  OUTPUT ${PELORA_QLXDLL}
  COMMAND ${qlxdll_copy}
  DEPENDS QlxLink $<TARGET_FILE:QlxLink>
  COMMENT "Carrying the device-link library as QLXDLL"
  VERBATIM)
qt_add_resources(pelora_resources qlxdll_resources
  PREFIX /
  BASE ${PELORA_QLXDLL_DIR}
  FILES ${PELORA_QLXDLL})
