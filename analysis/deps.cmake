target_link_libraries(${dir}_core PUBLIC data_core device_core platform_core)
