# What "cmake --install" puts where, and the Debian packages CPack makes of it (scripts/package).
#
# The program's starter and what it opens beside itself (the office helper, and in modules/ the
# program itself, the sound player and web page modules) live together in lib/quorvex, with bin/quorvex a link to the
# program: the program finds them through its own real path, and its read-only files (the
# effects' preview picture, the tips) in share/quorvex from there. The
# modules have a folder of their own so that the package calls no ldconfig for lib/quorvex: they
# are opened by their paths, never found by the loader's cache.
#
# Two packages: quorvex (component "program", everything but the web page module) and
# quorvex-web (component "web", the module and the browser engine it brings).

# The version is the program's own (app/FileVersion.h), so that the package and "--version" agree.
file(STRINGS ${PROJECT_SOURCE_DIR}/app/FileVersion.h version_line REGEX "kProgramVersion\\[4\\]")
string(REGEX MATCH "{ *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+) *}" version_match "${version_line}")
if(NOT version_match)
  message(FATAL_ERROR "app/FileVersion.h: no kProgramVersion found")
endif()
set(QUORVEX_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")

set(QUORVEX_PROGRAM_DIR lib/quorvex)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
install(TARGETS quorvex RUNTIME DESTINATION ${QUORVEX_PROGRAM_DIR})
install(TARGETS qv_program LIBRARY DESTINATION ${QUORVEX_PROGRAM_DIR}/modules)
install(TARGETS qv_sound_player LIBRARY DESTINATION ${QUORVEX_PROGRAM_DIR}/modules)
install(TARGETS qv_web_page LIBRARY DESTINATION ${QUORVEX_PROGRAM_DIR}/modules COMPONENT web)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/outputs/quorvex-office.py DESTINATION ${QUORVEX_PROGRAM_DIR})
# Its read-only files: the effects' preview picture and the tips.
install(FILES ${PROJECT_SOURCE_DIR}/resources/preview/test.jpg ${PROJECT_SOURCE_DIR}/resources/tips.txt
        DESTINATION share/quorvex)
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${QUORVEX_PROGRAM_DIR}/quorvex \"\${bin}/quorvex\" SYMBOLIC)
")

# The desktop's menu entry, the software centre's description, the program's own file types and
# its icon at the theme's usual sizes, drawn from the one SVG.
set(desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
# KWin lets a program take screenshots when its entry names the program by its full path: the
# entry's Exec and TryExec name it where it is installed.
install(CODE "
  file(READ \"${desktop}/quorvex.desktop\" entry)
  string(REPLACE \"Exec=quorvex\" \"Exec=\${CMAKE_INSTALL_PREFIX}/bin/quorvex\" entry \"\${entry}\")
  file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/quorvex.desktop\" \"\${entry}\")
")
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

# The manual page, made from the program's own --help and --version texts, and the changelog,
# both compressed as Debian keeps them (gzip -9n: no name or time stamp, the same bytes every
# build). Each package carries the copyright and the changelog in its own doc folder.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
set(package_files ${PROJECT_SOURCE_DIR}/resources/package)
set(man_page ${PROJECT_BINARY_DIR}/man/quorvex.1)
add_custom_command(OUTPUT ${man_page}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
  COMMAND ${HELP2MAN} --no-info --section=1 --source=Quorvex --version-string=${QUORVEX_VERSION}
          "--name=capture the screen, annotate the pictures and send them on"
          --output=${man_page} $<TARGET_FILE:quorvex>
  COMMAND ${GZIP} -9nf ${man_page}
  DEPENDS quorvex
  COMMENT "Writing the manual page from quorvex --help")
set(changelog ${PROJECT_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
  COMMAND ${GZIP} -9nc ${package_files}/changelog > ${changelog}
  DEPENDS ${package_files}/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(quorvex_package_docs ALL DEPENDS ${man_page}.gz ${changelog})
install(FILES ${man_page}.gz DESTINATION share/man/man1)
install(FILES ${package_files}/copyright ${changelog} DESTINATION share/doc/quorvex)
install(FILES ${package_files}/copyright ${changelog} DESTINATION share/doc/quorvex-web COMPONENT web)

# The Debian packages: dpkg-shlibdeps names the libraries the program and its modules link. The
# libraries opened on first use, Qt's plugins (the X11 platform, SVG pictures), the icon theme and
# the office helper's python3 are used by name at run time, out of its sight, and are listed here.
# The web page module (and the browser engine it links) and LibreOffice are only suggested: the
# program says what to install when a web page capture or an office output finds them missing.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program web)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quorvex)
set(CPACK_DEBIAN_WEB_PACKAGE_NAME quorvex-web)
set(CPACK_PACKAGE_VERSION ${QUORVEX_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvex")
set(CPACK_PACKAGE_CONTACT "Quorvex developers <developers@quorvex.invalid>")
# Each package's description: its summary line, then the long description. (CPack would put one
# summary shared by all packages before each; none is set, so each keeps its own.)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION [=[screen capture and picture annotation
Captures the desktop, a window, a region, a scrolling window, text or a
video of the screen, runs the picture through effects and sends it to files,
the clipboard, the printer, mail, FTP and HTTP servers. Its image editor draws
shapes, callouts and text on layers with an undo history; a rich-text editor,
a screen recorder and an image explorer come with it.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6svg6, breeze-icon-theme, libtiff6, libopenjp2-7, libgif7, libcurl4, libxml2, libsecret-1-0, libavcodec59, libavformat59, libavutil57, libswscale6, libsane1, python3")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-good, xdg-utils, shared-mime-info")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS "quorvex-web, python3-uno, libreoffice-writer-nogui | libreoffice-writer, libreoffice-calc-nogui | libreoffice-calc, libreoffice-impress-nogui | libreoffice-impress")
set(CPACK_DEBIAN_WEB_DESCRIPTION [=[web page capture for Quorvex
Lets Quorvex capture a whole web page from its address, scrolled and
stitched, and show web pages in its image explorer. It brings the Qt
WebEngine browser engine with it.]=])
set(CPACK_DEBIAN_WEB_PACKAGE_DEPENDS "quorvex (= ${QUORVEX_VERSION})")
set(CPACK_STRIP_FILES ON)
# Packaging copies what is installed; it need not build every test program first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)

# What starts the program (scripts/run builds it) and what its packages hold (scripts/package),
# so that those commands build only that much of the one build tree.
add_custom_target(quorvex_program)
add_dependencies(quorvex_program quorvex qv_sound_player qv_web_page)
add_custom_target(quorvex_package_contents)
add_dependencies(quorvex_package_contents quorvex_program quorvex_icons quorvex_package_docs)
