# Installing as a Debian game does: the executable in games/, its assets under
# share/games/busline, the desktop entry, icons, AppStream metadata, the man
# page and the copyright file; CPack makes the .deb of the same tree.
set(BUSLINE_APP_ID io.github.busline.Busline)
# Where the metadata's screenshots are published: the repository's docs/screenshots.
set(BUSLINE_SCREENSHOTS_URL "https://busline.github.io/busline/docs/screenshots"
    CACHE STRING "Base address of the screenshots named in the AppStream metadata")

install(TARGETS busline RUNTIME DESTINATION ${BUSLINE_INSTALL_GAMESDIR})
install(DIRECTORY assets/ DESTINATION ${BUSLINE_INSTALL_ASSETSDIR})
install(FILES packaging/busline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${BUSLINE_APP_ID}.desktop)
configure_file(packaging/busline.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${BUSLINE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${BUSLINE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(packaging/busline.6 ${CMAKE_BINARY_DIR}/packaging/busline.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/busline.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Icons: the drawing, and pictures of it at the sizes desktops ask for.
install(FILES packaging/busline.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${BUSLINE_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(BUSLINE_ICONS)
foreach(size 48 64 128 256 512)
  set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}/${BUSLINE_APP_ID}.png)
  add_custom_command(OUTPUT ${png} COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}
                     COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/packaging/busline.svg
                     DEPENDS packaging/busline.svg VERBATIM)
  list(APPEND BUSLINE_ICONS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(busline_icons ALL DEPENDS ${BUSLINE_ICONS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME busline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The busline authors")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The runtime libraries, as dpkg-shlibdeps finds them in the executable.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
