target_link_libraries(${dir}_core PUBLIC analysis_core data_core device_core shell_core platform_core)
