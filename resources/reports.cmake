# The product logo of the report pages and the user guide ("PeloraJPG", 218 x 78 pixels).
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/pictures/Pelora.jpg PROPERTIES QT_RESOURCE_ALIAS PeloraJPG)
qt_add_resources(pelora_resources report_pictures
  PREFIX /
  FILES ${CMAKE_CURRENT_SOURCE_DIR}/pictures/Pelora.jpg)
