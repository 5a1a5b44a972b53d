# Fonts carried by the program, made at build time with fontTools from Debian's freely
# licensed DejaVu fonts: the symbol font of the sex selector ("fontsex").
find_package(Python3 COMPONENTS Interpreter)
set(PELORA_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of the DejaVu TrueType fonts")
set(PELORA_FONT_SOURCES ${PELORA_DEJAVU_DIR}/DejaVuSans.ttf)
foreach(f IN LISTS PELORA_FONT_SOURCES)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: run scripts/install-deps (fonts-dejavu-core)")
  endif()
endforeach()

# Debian's fontTools lives with the system interpreter, which may differ from the first python3 on PATH.
set(PELORA_FONT_PYTHON "" CACHE FILEPATH "A python3 that can import fontTools")
if(NOT PELORA_FONT_PYTHON)
  foreach(candidate /usr/bin/python3 ${Python3_EXECUTABLE})
    execute_process(COMMAND ${candidate} -c "import fontTools" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0)
      set(PELORA_FONT_PYTHON ${candidate} CACHE FILEPATH "A python3 that can import fontTools" FORCE)
      break()
    endif()
  endforeach()
endif()
if(NOT PELORA_FONT_PYTHON)
  message(FATAL_ERROR "no python3 with fontTools found: run scripts/install-deps (python3-fonttools)")
endif()

set(PELORA_FONT_DIR ${CMAKE_CURRENT_BINARY_DIR}/fonts)
file(MAKE_DIRECTORY ${PELORA_FONT_DIR})
add_custom_command(
  OUTPUT ${PELORA_FONT_DIR}/fontsex
  COMMAND ${PELORA_FONT_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/fonts/make_symbol_font.py ${PELORA_DEJAVU_DIR}/DejaVuSans.ttf ${PELORA_FONT_DIR}/fontsex
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fonts/make_symbol_font.py ${PELORA_DEJAVU_DIR}/DejaVuSans.ttf
  COMMENT "Making the symbol font Female-Male"
  VERBATIM)
qt_add_resources(pelora_resources font_resources
  PREFIX /
  BASE ${PELORA_FONT_DIR}
  FILES ${PELORA_FONT_DIR}/fontsex)
