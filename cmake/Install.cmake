# Installing the app the way a Linux desktop expects (FHS paths, a desktop entry, AppStream
# metainfo, hicolor icons, a manual page) and packaging it as a Debian package with CPack.
include(GNUInstallDirs)

set(TUMBO_APP_ID app.tumbo.Tumbo)
set(TUMBO_DESKTOP_DIR ${PROJECT_BINARY_DIR}/desktop)
string(TIMESTAMP TUMBO_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${TUMBO_APP_ID}.metainfo.xml.in
  ${TUMBO_DESKTOP_DIR}/${TUMBO_APP_ID}.metainfo.xml @ONLY)

# The icons and the manual are made by the build: the icon is drawn by code, the manual is the
# program's own --help texts.
add_executable(tumbo_make_icons ${PROJECT_SOURCE_DIR}/src/app/desktop/MakeIcons.cpp)
target_link_libraries(tumbo_make_icons PRIVATE tumbo_app_icon tumbo_render_gl tumbo_storage)
add_custom_command(OUTPUT ${TUMBO_DESKTOP_DIR}/icons.stamp
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:tumbo_make_icons> ${TUMBO_DESKTOP_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E touch ${TUMBO_DESKTOP_DIR}/icons.stamp
  DEPENDS tumbo_make_icons COMMENT "Drawing the app icon")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${TUMBO_DESKTOP_DIR}/tumbo.1.gz
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make_manpage.py $<TARGET_FILE:tumbo> ${PROJECT_VERSION}
          ${TUMBO_DESKTOP_DIR}/tumbo.1
  COMMAND gzip -9nf ${TUMBO_DESKTOP_DIR}/tumbo.1
  DEPENDS tumbo ${PROJECT_SOURCE_DIR}/scripts/make_manpage.py COMMENT "Writing the manual page from --help")
add_custom_target(tumbo_desktop_files ALL DEPENDS ${TUMBO_DESKTOP_DIR}/icons.stamp ${TUMBO_DESKTOP_DIR}/tumbo.1.gz)

install(TARGETS tumbo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/shaders DESTINATION ${CMAKE_INSTALL_DATADIR}/tumbo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TUMBO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TUMBO_DESKTOP_DIR}/${TUMBO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TUMBO_DESKTOP_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${TUMBO_DESKTOP_DIR}/tumbo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tumbo)
set(CPACK_PACKAGE_VENDOR "The Tumbo developers")
set(CPACK_PACKAGE_CONTACT "The Tumbo developers <hello@tumbo.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "realistic 3-D dice with rigid-body physics")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tumbo throws one to six dice onto a floor with real physics and shows\n the total; dice sets, floors and colours make the look your own.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tumbo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tumbo.app")
# The shared libraries it links give most of Depends (dpkg-shlibdeps); the fonts and the GL
# driver are opened at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-inter, fonts-material-design-icons-iconfont, libgl1-mesa-dri | libgl1, libegl1")
set(CPACK_STRIP_FILES ON)
include(CPack)
