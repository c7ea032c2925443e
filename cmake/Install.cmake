# What "cmake --install" puts where, and the Debian package CPack makes of it (scripts/package).
#
# The program and what it opens beside itself (the sound player and web page modules, the office
# helper, the effects' preview picture) live together in lib/quorvex, with bin/quorvex a link to
# the program: the program finds them through its own real path, installed or in the build tree
# alike.

# The version is the program's own (app/FileVersion.h), so that the package and "--version" agree.
file(STRINGS ${PROJECT_SOURCE_DIR}/app/FileVersion.h version_line REGEX "kProgramVersion\\[4\\]")
string(REGEX MATCH "{ *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+) *}" version_match "${version_line}")
if(NOT version_match)
  message(FATAL_ERROR "app/FileVersion.h: no kProgramVersion found")
endif()
set(QUORVEX_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")

set(QUORVEX_PROGRAM_DIR lib/quorvex)
install(TARGETS quorvex RUNTIME DESTINATION ${QUORVEX_PROGRAM_DIR})
install(TARGETS qv_sound_player LIBRARY DESTINATION ${QUORVEX_PROGRAM_DIR})
install(TARGETS qv_web_page LIBRARY DESTINATION ${QUORVEX_PROGRAM_DIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/outputs/quorvex-office.py DESTINATION ${QUORVEX_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/preview/test.jpg ${PROJECT_SOURCE_DIR}/resources/tips.txt
        DESTINATION ${QUORVEX_PROGRAM_DIR})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${QUORVEX_PROGRAM_DIR}/quorvex \"\${bin}/quorvex\" SYMBOLIC)
")

# The desktop's menu entry, the software centre's description, the program's own file types and
# its icon at the theme's usual sizes, drawn from the one SVG.
set(desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop}/quorvex.desktop DESTINATION share/applications)
install(FILES ${desktop}/org.quorvex.quorvex.metainfo.xml DESTINATION share/metainfo)
install(FILES ${desktop}/quorvex-mime.xml DESTINATION share/mime/packages RENAME quorvex.xml)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/quorvex.svg
        DESTINATION share/icons/hicolor/scalable/apps)

add_executable(quorvex_render_icon ${PROJECT_SOURCE_DIR}/resources/icons/RenderIcon.cpp)
target_link_libraries(quorvex_render_icon PRIVATE Qt6::Gui)
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icon_theme ${PROJECT_BINARY_DIR}/icons/hicolor)
set(icon_files "")
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files ${icon_theme}/${size}x${size}/apps/quorvex.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND quorvex_render_icon ${PROJECT_SOURCE_DIR}/resources/icons/quorvex.svg ${icon_theme} ${icon_sizes}
  DEPENDS quorvex_render_icon ${PROJECT_SOURCE_DIR}/resources/icons/quorvex.svg
  COMMENT "Drawing the program's icon at the theme's sizes")
add_custom_target(quorvex_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_theme} DESTINATION share/icons)

# The Debian package: dpkg-shlibdeps names the libraries the program and its module link. The
# libraries opened on first use, Qt's plugins (the X11 platform, SVG pictures) and the icon theme
# are loaded by name at run time, out of its sight, and are listed here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VERSION ${QUORVEX_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvex")
set(CPACK_PACKAGE_CONTACT "Quorvex developers <developers@quorvex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen capture and picture annotation")
# The long description; the summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Captures the desktop, a window, a region, a scrolling window, text or a
video of the screen, runs the picture through effects and sends it to files,
the clipboard, the printer, mail, FTP and HTTP servers. Its image editor draws
shapes, callouts and text on layers with an undo history; a rich-text editor,
a screen recorder and an image explorer come with it.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6svg6, breeze-icon-theme, libtiff6, libopenjp2-7, libgif7, libcurl4, libxml2, libsecret-1-0, libavcodec59, libavformat59, libavutil57, libswscale6, libsane1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-good, xdg-utils, shared-mime-info, python3-uno, libreoffice-writer-nogui | libreoffice-writer, libreoffice-calc-nogui | libreoffice-calc, libreoffice-impress-nogui | libreoffice-impress")
set(CPACK_STRIP_FILES ON)
# Packaging copies what is installed; it need not build every test program first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
