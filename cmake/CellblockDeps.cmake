# Third-party libraries, all from Debian packages installed by scripts/setup. The web build takes them
# from the wasm libraries scripts/web builds instead (cmake/CellblockWebDeps.cmake).
if(EMSCRIPTEN)
  include(CellblockWebDeps)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(Threads REQUIRED)
find_package(CLI11 CONFIG REQUIRED)  # the command line of `cellblock` (libcli11-dev)

# Bullet: Debian's BulletConfig.cmake is broken, pkg-config works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ship no CMake or pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  add_library(recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(recast::${lib} PROPERTIES
    IMPORTED_LOCATION ${${lib}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()

# Only the front end needs these; headless builds still configure without a display.
find_package(SDL2 QUIET)
find_package(OpenGL QUIET)
pkg_check_modules(STB QUIET IMPORTED_TARGET stb)
