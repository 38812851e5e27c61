# Installation layout (cmake --install BUILD --prefix DIR):
#   DIR/bin/chess, DIR/bin/chess-uci
#   DIR/share/chess/...                     the assets (Fonts, Textures, ...)
#   DIR/share/applications/chess.desktop    the desktop entry
#   DIR/share/icons/hicolor/NxN/apps/chess.png
# The game finds its assets in ../share/chess next to its own folder, so the
# installed tree can be moved as a whole.
include(GNUInstallDirs)

if(TARGET chess)
  install(TARGETS chess RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET chess-uci)
  install(TARGETS chess-uci RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(TARGET chess)
  install(DIRECTORY ${CHESS_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${CHESS_GAME_NAME})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/chess.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 256 128 64 48)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/chess-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME chess.png)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
