# Installed as a desktop program (`cmake --install`, and the Debian package of scripts/package):
#   bin/tapstory                              the game
#   share/tapstory/                           its assets (the binary finds them at ../share/tapstory)
#   share/applications/tapstory.desktop       the menu entry
#   share/icons/hicolor/NxN/apps/tapstory.png the icon in the sizes desktops ask for
#   share/metainfo/tapstory.metainfo.xml      the AppStream description
include(GNUInstallDirs)
if(NOT TARGET tapstory)
  return()
endif()
if(NOT TAPSTORY_SOURCE_ASSETS_DIR OR NOT TAPSTORY_FONT_DIR)
  message(FATAL_ERROR "the asset folders are not known here: include cmake/BuildAssets.cmake first")
endif()

install(TARGETS tapstory RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The assets from the source, less any fonts a checkout may hold, then the fonts the build made.
install(DIRECTORY ${TAPSTORY_SOURCE_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tapstory
  PATTERN fonts EXCLUDE)
install(DIRECTORY ${TAPSTORY_FONT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tapstory/fonts
  FILES_MATCHING PATTERN "*.ttf")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tapstory.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${TAPSTORY_SOURCE_ASSETS_DIR}/icons/tapstory-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tapstory.png)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/tapstory.metainfo.xml ${CMAKE_BINARY_DIR}/tapstory.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tapstory.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package (scripts/package): tapstory_<version>_<arch>.deb, its library dependencies
# found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tapstory)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual tap-battle and story game (Simplified Chinese)")
set(CPACK_PACKAGE_DESCRIPTION "A single-player casual game: the character of the moment talks to you in her
room, quick tap battles with fever chains earn experience, and a visual-novel story moves on as
you level up. Texts in Simplified Chinese.")
set(CPACK_PACKAGE_CONTACT "tapstory developers <tapstory@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
