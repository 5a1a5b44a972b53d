find_library(PELORA_HPDF_LIBRARY NAMES hpdf REQUIRED)
find_path(PELORA_HPDF_INCLUDE hpdf.h REQUIRED)
target_include_directories(${dir}_core PRIVATE ${PELORA_HPDF_INCLUDE})
target_link_libraries(${dir}_core PUBLIC analysis_core data_core device_core shell_core platform_core ${PELORA_HPDF_LIBRARY})
