# The language table: generated in its code pages from the translators' UTF-8 source and
# carried as the resource ":/LANGCSVFILE".
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PELORA_LANG_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/lang/PeloraLng.tsv)
set(PELORA_LANG_DIR ${CMAKE_CURRENT_BINARY_DIR}/lang)
set(PELORA_LANG_CSV ${PELORA_LANG_DIR}/LANGCSVFILE)
file(MAKE_DIRECTORY ${PELORA_LANG_DIR})
add_custom_command(
  OUTPUT ${PELORA_LANG_CSV}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/gen-language-table ${PELORA_LANG_SOURCE} ${PELORA_LANG_CSV}
  DEPENDS ${PELORA_LANG_SOURCE} ${CMAKE_SOURCE_DIR}/scripts/gen-language-table
  COMMENT "Generating the language table from resources/lang/PeloraLng.tsv"
  VERBATIM)
add_custom_target(pelora_language_table DEPENDS ${PELORA_LANG_CSV})
qt_add_resources(pelora_resources lang_resources
  PREFIX /
  BASE ${PELORA_LANG_DIR}
  FILES ${PELORA_LANG_CSV})
