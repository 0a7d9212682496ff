# `cmake --install` makes a game that runs from its own folder. Included from tests/app/CMakeLists.txt;
# the same file, run with `cmake -P`, installs into a scratch prefix, swaps the installed data for the
# scene-format fixture (a world named 'Yard') and runs the installed program from the prefix: it must
# play the installed data, not the source tree's.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DBUILD=<build folder> -DPREFIX=<scratch prefix> -DFIXTURE=<data folder to install in place of data/>
  file(REMOVE_RECURSE "${PREFIX}")
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
  endif()
  foreach(installed bin/cellblock share/cellblock/data/build.json share/cellblock/fonts/DejaVuSans.ttf)
    if(NOT EXISTS "${PREFIX}/${installed}")
      message(FATAL_ERROR "the install has no ${installed}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${PREFIX}/share/cellblock/data")
  file(COPY "${FIXTURE}/" DESTINATION "${PREFIX}/share/cellblock/data")
  execute_process(COMMAND "${PREFIX}/bin/cellblock" run --world 0 --frames 3 WORKING_DIRECTORY "${PREFIX}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "scene 'Yard' \\(build index 0\\): 3 frames")
    message(FATAL_ERROR "the installed game did not run its installed data (${rc}):\n${out}${err}")
  endif()
  file(REMOVE_RECURSE "${PREFIX}")
  return()
endif()

add_test(NAME app_install_runs_from_its_own_folder
         COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-test
                 -DFIXTURE=${CMAKE_SOURCE_DIR}/tests/fixtures/scene_format -P ${CMAKE_CURRENT_LIST_FILE})
