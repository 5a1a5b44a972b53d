target_link_libraries(${dir}_core PUBLIC device_core platform_core)
