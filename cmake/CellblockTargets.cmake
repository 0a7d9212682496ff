# Helpers that give every target of ours the same flags.

# Precompiled headers. Parsing the standard library, GLM and GoogleTest again in every file was about
# half of the build's time; each is parsed once into a header that the targets share (see
# docs/building.md). `-DCB_PCH=OFF` builds without them: the fuzz preset does, so that a file which
# forgets an include of its own still fails to build somewhere in CI.
option(CB_PCH "Precompile the heavy library headers (standard library, GLM, GoogleTest)" ON)
if(EMSCRIPTEN)
  set(CB_PCH OFF)
endif()

# Shadowing is checked for locals only: GCC names that -Wshadow=local, clang -Wshadow-uncaptured-local
# (clang's plain -Wshadow would also flag constructor parameters named after members).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(CB_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow=local -Wno-unused-parameter)
  # GCC 12 at -O2/-O3 reports -Wrestrict and -Wstringop-overflow inside libstdc++'s own std::string
  # code (operator+ and insert inlined into ours) where no overlap or overflow can happen; any new
  # string concatenation can set them off, so they are off for that compiler rather than dodged file
  # by file. Newer GCC and clang keep them.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND CB_WARNING_FLAGS -Wno-restrict -Wno-stringop-overflow)
    # With the standard library in a precompiled header (below), GCC 12 no longer knows that code as the
    # system's and reports -Warray-bounds in the same std::string code, for the same concatenations.
    if(CB_PCH)
      list(APPEND CB_WARNING_FLAGS -Wno-array-bounds)
    endif()
  endif()
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CB_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow-uncaptured-local -Wno-unused-parameter)
else()
  set(CB_WARNING_FLAGS)
endif()

function(cb_warnings target)
  target_compile_options(${target} PRIVATE ${CB_WARNING_FLAGS})
  if(CB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The linker: mold, else lld, else the compiler's own (GNU ld). mold links the test programs and the
# game several times faster; scripts/setup installs it. `-DCB_FAST_LINKER=OFF` keeps GNU ld.
option(CB_FAST_LINKER "Link with mold or lld when the system has one" ON)
if(CB_FAST_LINKER AND NOT EMSCRIPTEN)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=mold" CB_HAVE_MOLD)
  if(CB_HAVE_MOLD)
    add_link_options(-fuse-ld=mold)
  else()
    check_linker_flag(CXX "-fuse-ld=lld" CB_HAVE_LLD)
    if(CB_HAVE_LLD)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
endif()

set(CB_PCH_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <functional> <map> <memory> <optional> <string>
  <string_view> <unordered_map> <utility> <variant> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
if(CB_PCH)
  # One object library per flavour holds the precompiled header; the others reuse it (GCC and clang take
  # a precompiled header only when it was built with the same language and code-generation flags, which
  # cb_warnings and the preset give every target alike).
  add_library(cb_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(cb_pch PRIVATE glm::glm)
  target_precompile_headers(cb_pch PRIVATE ${CB_PCH_HEADERS})
  target_compile_options(cb_pch PRIVATE ${CB_WARNING_FLAGS})
  if(CB_WERROR)
    target_compile_options(cb_pch PRIVATE -Werror)
  endif()
  # The test programs' flavour adds GoogleTest, which every test file includes.
  add_library(cb_pch_test OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(cb_pch_test PRIVATE glm::glm GTest::gtest)
  target_precompile_headers(cb_pch_test PRIVATE ${CB_PCH_HEADERS} <gtest/gtest.h>)
  target_compile_options(cb_pch_test PRIVATE ${CB_WARNING_FLAGS})
  if(CB_WERROR)
    target_compile_options(cb_pch_test PRIVATE -Werror)
  endif()
endif()

# Debug information in the test programs' own files: line tables only (-g1) unless
# CB_TEST_FULL_DEBUG_INFO is on. Backtraces and breakpoints by line still work in them; their locals are
# not shown. The engine and the game they test keep full debug information (-g) in the dev build. Full
# -g made a test file about a third slower to compile, and the test files are half of the build.
option(CB_TEST_FULL_DEBUG_INFO "Full debug information (-g) in the test programs' own files" OFF)
set(CB_TEST_DEBUG_FLAGS)
if(NOT CB_TEST_FULL_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT EMSCRIPTEN
   AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
  set(CB_TEST_DEBUG_FLAGS -g1)
endif()
if(TARGET cb_pch_test)
  target_compile_options(cb_pch_test PRIVATE ${CB_TEST_DEBUG_FLAGS})  # a precompiled header needs the same -g
endif()

# cb_pch(target): the target reuses the shared precompiled header (nothing when CB_PCH is off).
function(cb_pch target)
  if(CB_PCH)
    target_precompile_headers(${target} REUSE_FROM cb_pch)
  endif()
endfunction()

# cb_module(NAME folder DEPS ...): a static library of every .cpp in src/<folder>.
function(cb_module name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  cb_warnings(${name})
  cb_pch(${name})
endfunction()

# cb_test(NAME folder LIBS ...): one GoogleTest program of every *Test.cpp in tests/<folder>.
function(cb_test name folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} cb_testsupport GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE CB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(EMSCRIPTEN)
    target_link_options(${name} PRIVATE ${CB_WEB_NODE_LINK_OPTIONS})
  endif()
  cb_warnings(${name})
  target_compile_options(${name} PRIVATE ${CB_TEST_DEBUG_FLAGS})
  if(CB_PCH)
    target_precompile_headers(${name} REUSE_FROM cb_pch_test)
  endif()
  include(GoogleTest)
  set(label unit)
  if(EMSCRIPTEN)
    set(label web)  # the same programs under node
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
endfunction()
