target_link_libraries(${dir}_core PUBLIC platform_core qlxlink_core ${CMAKE_DL_LIBS})
