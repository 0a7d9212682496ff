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
# SDL_mixer (libsdl2-mixer-dev): its header sits beside SDL.h; its pkg-config flags would bring
# feature macros (_XOPEN_SOURCE) into our sources, so the library is found by hand.
find_library(SDL2_MIXER_LIBRARY SDL2_mixer)
find_path(SDL2_MIXER_INCLUDE_DIR SDL_mixer.h PATH_SUFFIXES SDL2)
if(SDL2_MIXER_LIBRARY AND SDL2_MIXER_INCLUDE_DIR)
  add_library(sdl2::mixer UNKNOWN IMPORTED)
  set_target_properties(sdl2::mixer PROPERTIES
    IMPORTED_LOCATION ${SDL2_MIXER_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${SDL2_MIXER_INCLUDE_DIR})
endif()
