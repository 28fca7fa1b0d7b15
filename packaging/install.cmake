# Installation: the game, its data, the icon, the desktop entry, the metainfo and the manual.
# By default the plain GNU layout (bin/, share/durnak/): /usr/local and ~/.local keep bin/ on the PATH.
# Debian's package takes the games layout its policy asks of games (games/, share/games/durnak/). The
# game finds its data at the one path relative to its own either way (src/platform/data_dir.cpp).
include(GNUInstallDirs)
if(DURNAK_GAMES_LAYOUT)
  set(DURNAK_INSTALL_BINDIR games)
  set(DURNAK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/durnak)
else()
  set(DURNAK_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(DURNAK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/durnak)
endif()
set(DURNAK_INSTALL_LAUNCHERDIR ${CMAKE_INSTALL_LIBEXECDIR}/durnak)
file(RELATIVE_PATH DURNAK_DATA_RELATIVE /${DURNAK_INSTALL_BINDIR} /${DURNAK_INSTALL_DATADIR})
file(RELATIVE_PATH DURNAK_GAME_RELATIVE /${DURNAK_INSTALL_LAUNCHERDIR} /${DURNAK_INSTALL_BINDIR}/durnak)

set(DURNAK_APP_ID example.durnak.Durnak)
set(DURNAK_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
configure_file(${DURNAK_PACKAGING}/durnak-menu.in ${CMAKE_BINARY_DIR}/durnak-menu @ONLY)
# The package's version, from project(), in the manual pages, the metainfo and the Debian package.
foreach(page durnak durnak-headless)
  configure_file(${DURNAK_PACKAGING}/${page}.6.in ${CMAKE_BINARY_DIR}/${page}.6 @ONLY)
endforeach()
configure_file(${DURNAK_PACKAGING}/${DURNAK_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${DURNAK_APP_ID}.metainfo.xml
  @ONLY)
# The Debian package's control file and changelog for scripts/package.sh: its build dependencies are the
# groups build, window and package of the project's one list of packages.
file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/packages.list DURNAK_BUILD_GROUPS REGEX "^(build|window|package):")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/packages.list)
set(DURNAK_BUILD_DEPENDS)
foreach(group ${DURNAK_BUILD_GROUPS})
  string(REGEX REPLACE "^[a-z0-9-]+:[ \t]*" "" names "${group}")
  separate_arguments(names UNIX_COMMAND "${names}")
  list(APPEND DURNAK_BUILD_DEPENDS ${names})
endforeach()
list(REMOVE_DUPLICATES DURNAK_BUILD_DEPENDS)
list(JOIN DURNAK_BUILD_DEPENDS ", " DURNAK_BUILD_DEPENDS)
foreach(file control changelog)
  configure_file(${DURNAK_PACKAGING}/debian/${file}.in ${CMAKE_BINARY_DIR}/debian/${file} @ONLY)
endforeach()

install(TARGETS durnak-headless RUNTIME DESTINATION ${DURNAK_INSTALL_BINDIR})
install(FILES ${DATA_DIR}/FONT.PCX ${DATA_DIR}/GRAPHICS.BIN DESTINATION ${DURNAK_INSTALL_DATADIR})
install(FILES ${CMAKE_BINARY_DIR}/durnak-headless.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
if(DURNAK_WINDOW)
  # The installed game finds its data from where it is.
  target_compile_definitions(durnak PRIVATE DURNAK_INSTALL_DATA_RELATIVE="${DURNAK_DATA_RELATIVE}")
  install(TARGETS durnak RUNTIME DESTINATION ${DURNAK_INSTALL_BINDIR})
  install(PROGRAMS ${CMAKE_BINARY_DIR}/durnak-menu DESTINATION ${DURNAK_INSTALL_LAUNCHERDIR})
  # The entry names the launcher by its full path, so it is made with the prefix of the installation.
  install(CODE "
    set(DURNAK_LAUNCHER_PATH \"\${CMAKE_INSTALL_PREFIX}/${DURNAK_INSTALL_LAUNCHERDIR}/durnak-menu\")
    set(DURNAK_ENTRY_IN \"${DURNAK_PACKAGING}/${DURNAK_APP_ID}.desktop.in\")
    set(DURNAK_ENTRY_OUT \"${CMAKE_BINARY_DIR}/${DURNAK_APP_ID}.desktop\")
    include(\"${DURNAK_PACKAGING}/desktop_entry.cmake\")")
  install(FILES ${CMAKE_BINARY_DIR}/${DURNAK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_BINARY_DIR}/${DURNAK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_BINARY_DIR}/durnak.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  foreach(side ${ICON_SIDES})
    install(FILES ${ICON_DIR}/durnak-${side}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
      RENAME durnak.png)
  endforeach()
endif()
