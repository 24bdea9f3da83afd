# The build tree's asset folder, TAPSTORY_ASSETS_DIR: each entry of the source's assets/ linked
# in, beside the fonts the build makes (cmake/GameFonts.cmake). The binary in the build folder
# finds it beside itself; nothing is written into the source tree. Re-run cmake after adding a
# new top-level entry to assets/.
set(TAPSTORY_SOURCE_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)
set(TAPSTORY_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
# Where the build makes the game's fonts (cmake/GameFonts.cmake); other platforms' builds and the
# install rules take them from here.
set(TAPSTORY_FONT_DIR ${TAPSTORY_ASSETS_DIR}/fonts)
file(MAKE_DIRECTORY ${TAPSTORY_ASSETS_DIR})
file(GLOB source_asset_entries RELATIVE ${TAPSTORY_SOURCE_ASSETS_DIR} ${TAPSTORY_SOURCE_ASSETS_DIR}/*)
foreach(entry ${source_asset_entries})
  if(entry STREQUAL "fonts")
    continue() # made by the build, never taken from the source
  endif()
  file(CREATE_LINK ${TAPSTORY_SOURCE_ASSETS_DIR}/${entry} ${TAPSTORY_ASSETS_DIR}/${entry} SYMBOLIC)
endforeach()
