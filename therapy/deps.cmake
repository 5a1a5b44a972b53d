target_link_libraries(${dir}_core PUBLIC device_core shell_core platform_core)
