# The web build's programs (included from src/CMakeLists.txt when building with emscripten):
#   cellblock        the command line under node (`node cellblock.js run ...`), the tests' program
#   cellblock_page   `play` as a web page in build/web/site/: cellblock.js, .wasm, .data (World data
#                    and the font) beside web/'s index.html, page script, manifest and icons
# The web build has no SDL_mixer (yet): the page plays silently, on the world's silent output.
get_target_property(render_sources platform_render SOURCES)
list(FILTER render_sources EXCLUDE REGEX "/MixerAudio\\.cpp$")
set_target_properties(platform_render PROPERTIES SOURCES "${render_sources}")

file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/web/*.cpp)
target_sources(cellblock_app PRIVATE ${web_sources})  # `play` under node has no canvas and says so
target_link_options(cellblock PRIVATE ${CB_WEB_NODE_LINK_OPTIONS})

set(CB_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "The font packed with the page")
set(site ${CMAKE_BINARY_DIR}/site)

add_executable(cellblock_page ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(cellblock_page PRIVATE cellblock_app)
cb_warnings(cellblock_page)

file(GLOB_RECURSE page_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_target_properties(cellblock_page PROPERTIES
  OUTPUT_NAME cellblock
  RUNTIME_OUTPUT_DIRECTORY ${site}
  LINK_DEPENDS "${page_data};${CB_WEB_FONT}")
target_link_options(cellblock_page PRIVATE
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${CB_WEB_FONT}@/fonts/DejaVuSans.ttf"
  -sEXPORTED_FUNCTIONS=_main,_cb_page_store_json
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,addRunDependency,removeRunDependency)

# The page around the game.
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
set(copied)
foreach(f ${page_files})
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${site}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${f} ${site}/${name} DEPENDS ${f})
  list(APPEND copied ${site}/${name})
endforeach()
add_custom_target(cellblock_site ALL DEPENDS ${copied})
add_dependencies(cellblock_site cellblock_page)
