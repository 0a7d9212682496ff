# Third-party libraries of the web build (scripts/web): Bullet, SDL2, SQLite and GoogleTest built for
# wasm from Debian's source packages into CB_WEB_DEPS, the header-only libraries copied there from their
# Debian packages, Recast/Detour compiled from third_party/recastnavigation. The targets carry the same
# names as the native ones, so src/ and tests/ link them alike.
set(CB_WEB_DEPS "$ENV{HOME}/.cache/cellblock/web-deps/prefix" CACHE PATH "The wasm libraries made by scripts/web")
if(NOT EXISTS "${CB_WEB_DEPS}/.built")
  message(FATAL_ERROR "no wasm libraries in ${CB_WEB_DEPS}: build with scripts/web build")
endif()
set(web_include "${CB_WEB_DEPS}/include")
set(web_lib "${CB_WEB_DEPS}/lib")

# Every object: wasm exceptions (CLI11 and the tests throw), and the <coroutine> of cmake/web/include.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
# WebGL2 (OpenGL ES 3.0) for every program: the renderer is linked by the page and by `cellblock` alike.
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Debian's emscripten runs its own node tools at link time; they find their modules only through this.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Programs run under node (tests, `cellblock run`) see the machine's files as they are. node 20's own
# fetch makes emscripten 3.1.6's loader take the browser's path, so it is turned off.
set(CB_WEB_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
find_program(CB_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CB_NODE};--no-experimental-fetch")

function(cb_web_imported name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${ARG_LIBS})
    list(APPEND libs "${web_lib}/lib${l}.a")
  endforeach()
  if(NOT ARG_INCLUDES)
    set(ARG_INCLUDES "${web_include}")
  endif()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${libs};${ARG_DEPS}")
endfunction()

cb_web_imported(glm::glm)
cb_web_imported(nlohmann_json::nlohmann_json)
cb_web_imported(CLI11::CLI11)
cb_web_imported(SQLite::SQLite3 LIBS sqlite3)
cb_web_imported(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES "${web_include}/bullet")
cb_web_imported(GTest::gtest LIBS gtest)
cb_web_imported(GTest::gtest_main LIBS gtest_main DEPS GTest::gtest)
cb_web_imported(GTest::gmock LIBS gmock DEPS GTest::gtest)
cb_web_imported(SDL2::SDL2 LIBS SDL2 INCLUDES "${web_include}/SDL2")
cb_web_imported(OpenGL::GL)  # WebGL2 comes with emscripten's runtime
cb_web_imported(PkgConfig::STB INCLUDES "${web_include}/stb")
set(SDL2_FOUND ON)
set(OPENGL_FOUND ON)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # the page has one thread

# Recast/Detour: the same snapshot as Debian's librecast-dev, compiled here.
set(recast_root ${CMAKE_SOURCE_DIR}/third_party/recastnavigation)
set(recast_includes)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  list(APPEND recast_includes ${recast_root}/${lib}/Include)
endforeach()
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  file(GLOB sources ${recast_root}/${lib}/Source/*.cpp)
  add_library(web_${lib} STATIC ${sources})
  target_include_directories(web_${lib} SYSTEM PUBLIC ${recast_includes})
  add_library(recast::${lib} ALIAS web_${lib})
endforeach()
target_link_libraries(web_DetourCrowd PUBLIC web_Detour)
target_link_libraries(web_DetourTileCache PUBLIC web_Detour)
