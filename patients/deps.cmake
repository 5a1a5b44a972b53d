target_link_libraries(${dir}_core PUBLIC shell_core platform_core data_core)
