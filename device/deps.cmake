target_link_libraries(${dir}_core PUBLIC ${CMAKE_DL_LIBS})
target_link_libraries(${dir}_core PUBLIC qlxlink_core)
