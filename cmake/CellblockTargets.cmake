# Helpers that give every target of ours the same flags.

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
  include(GoogleTest)
  set(label unit)
  if(EMSCRIPTEN)
    set(label web)  # the same programs under node
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
endfunction()
