# The browser page: the game in WebAssembly on the web back end, with the page's own HTML and JavaScript,
# in a build tree of its own configured with cmake/emscripten.cmake (scripts/web.sh). The data files are
# made by the native tools of another tree and named here by DURNAK_DATA_FILES_DIR.
set(DURNAK_DATA_FILES_DIR "" CACHE PATH "The directory of FONT.PCX and GRAPHICS.BIN made by mkfont and mktiles")
set(DURNAK_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is put together")
if(NOT EXISTS ${DURNAK_DATA_FILES_DIR}/FONT.PCX OR NOT EXISTS ${DURNAK_DATA_FILES_DIR}/GRAPHICS.BIN)
  message(FATAL_ERROR "DURNAK_DATA_FILES_DIR must name a directory with FONT.PCX and GRAPHICS.BIN")
endif()

# The game and the picture as everywhere, enlarged by the windows' scaler (zlib is not at hand here: the
# PNG writer stores its data uncompressed, though the page never writes one), on the page's back end, a
# part of the platform here; the headless one replays the player's past games before the game starts.
target_sources(durnak_platform PRIVATE src/platform/backend_web.cpp)
add_executable(durnak-page src/app/web_main.cpp src/app/web_past_games.cpp src/app/web_recording.cpp src/app/web_slots.cpp
  ${DURNAK_APP_RECORDING_SOURCES})
target_link_libraries(durnak-page PRIVATE durnak_app)
# A replay of a past game stops by an exception back to its caller (src/game/past_games.cpp), through the
# game's own frames, whose locals are let go on the way as in the native programs.
foreach(target durnak_platform durnak_io durnak_game durnak-page)
  target_compile_options(${target} PRIVATE -fexceptions)
endforeach()
target_link_options(durnak-page PRIVATE -fexceptions)
set_target_properties(durnak-page PROPERTIES OUTPUT_NAME durnak SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${DURNAK_PAGE_DIR})
set(DURNAK_WEB ${CMAKE_SOURCE_DIR}/web)
target_link_options(durnak-page PRIVATE
  -sENVIRONMENT=web
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['web_wait','web_keep_slot','web_fetch_slot','web_past_games_progress']"
  -sASYNCIFY_STACK_SIZE=65536
  # The enlarged picture: up to 4 bytes for each pixel of the device's screen.
  -sALLOW_MEMORY_GROWTH
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_web_slot_summary','_web_view_set','_web_recording_check','_web_palette_set','_web_keys_set','_web_more_time_set']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','lengthBytesUTF8','stringToUTF8','UTF8ToString']"
  "SHELL:--js-library ${DURNAK_WEB}/library.js"
  "SHELL:--embed-file ${DURNAK_DATA_FILES_DIR}/FONT.PCX@/data/FONT.PCX"
  "SHELL:--embed-file ${DURNAK_DATA_FILES_DIR}/GRAPHICS.BIN@/data/GRAPHICS.BIN")
# The page's own files beside the game (and the help's text that the keys panel shows, below).
set(DURNAK_PAGE_FILES index.html page.js view.js touch.js offline.js storage.js slots.js keys_panel.js settings.js
  recordings.js manifest.webmanifest)
list(TRANSFORM DURNAK_PAGE_FILES PREPEND ${DURNAK_WEB}/ OUTPUT_VARIABLE page_file_paths)
set_property(TARGET durnak-page PROPERTY LINK_DEPENDS ${page_file_paths} ${DURNAK_WEB}/library.js
  ${DURNAK_WEB}/service_worker.js ${DURNAK_WEB}/offline.cmake
  ${CMAKE_SOURCE_DIR}/data/help.txt ${DURNAK_DATA_FILES_DIR}/FONT.PCX ${DURNAK_DATA_FILES_DIR}/GRAPHICS.BIN
  ${DURNAK_DATA_FILES_DIR}/page/options.js)
foreach(page_file ${DURNAK_PAGE_FILES})
  add_custom_command(TARGET durnak-page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${DURNAK_WEB}/${page_file} ${DURNAK_PAGE_DIR}/${page_file})
endforeach()
add_custom_command(TARGET durnak-page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/help.txt ${DURNAK_PAGE_DIR}/help.txt)
# What the page takes from its address, written by mkoptions in the native tree.
add_custom_command(TARGET durnak-page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${DURNAK_DATA_FILES_DIR}/page/options.js ${DURNAK_PAGE_DIR}/options.js)
# The icons of the page's manifest, made by mkicon in the native tree.
foreach(side 192 512)
  add_custom_command(TARGET durnak-page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${DURNAK_DATA_FILES_DIR}/icon/durnak-${side}.png ${DURNAK_PAGE_DIR}/icon-${side}.png)
endforeach()
# Last, once every file of the page is there: the service worker that keeps them, named by their hash.
add_custom_command(TARGET durnak-page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${DURNAK_PAGE_DIR} -DTEMPLATE=${DURNAK_WEB}/service_worker.js
    -P ${DURNAK_WEB}/offline.cmake)
