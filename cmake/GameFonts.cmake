# The game's three font names, made at build time from the Simplified Chinese face of the
# system's Noto Sans CJK collections (tools/make_fonts.py) into TAPSTORY_FONT_DIR, the build's
# own asset folder (never the source tree). Each face is made once: the two bold names are one
# file and a link to it. Without fontTools nothing is written and the SDL backend opens that face
# inside the collection instead. The `fonts` target is what the game's app targets, and the tests
# and benchmarks that draw with these fonts, depend on; other platforms' builds take the files
# from TAPSTORY_FONT_DIR.
find_program(TAPSTORY_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TAPSTORY_PYTHON NAMES python3)
set(TAPSTORY_FONTS ${TAPSTORY_FONT_DIR}/rounded-mplus-1c-medium.ttf
  ${TAPSTORY_FONT_DIR}/rounded-mplus-1c-heavy.ttf ${TAPSTORY_FONT_DIR}/rounded-mplus-1m-bold.ttf)
add_custom_command(
  OUTPUT ${TAPSTORY_FONTS}
  COMMAND ${TAPSTORY_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_fonts.py ${TAPSTORY_FONT_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_fonts.py
  COMMENT "Making the game's fonts from Noto Sans CJK SC"
  VERBATIM)
add_custom_target(fonts DEPENDS ${TAPSTORY_FONTS})
