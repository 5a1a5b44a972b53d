target_link_libraries(${dir}_core PUBLIC platform_core)
