# The save under SIGKILL: the central exchange on a real save file, killed at random moments and
# checked after every kill (SQLite's integrity check, no bar lost or copied, every station finishable).
add_executable(save_kill_probe ${CMAKE_CURRENT_LIST_DIR}/save_kill/SaveKillProbe.cpp)
target_include_directories(save_kill_probe PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(save_kill_probe PRIVATE cellblock_game SQLite::SQLite3)
cb_warnings(save_kill_probe)
add_test(NAME save_survives_kill_at_random_moments
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/save_kill/kill_at_random_moments.sh $<TARGET_FILE:save_kill_probe>)
set_tests_properties(save_survives_kill_at_random_moments PROPERTIES TIMEOUT 90)

# A read-only save is read and left as it was; a missing save folder is made.
add_test(NAME save_read_only_is_played_and_left_alone
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:cellblock> -DDIR=${CMAKE_CURRENT_BINARY_DIR}/read_only_save
                 -DINPUT=${CMAKE_SOURCE_DIR}/tests/fixtures/world/first_station.txt
                 -P ${CMAKE_CURRENT_LIST_DIR}/save_kill/read_only_save.cmake
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# A second copy of the game on a save that one is playing is refused in one line.
add_test(NAME save_second_copy_is_refused
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/save_kill/second_copy.sh $<TARGET_FILE:cellblock>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(save_second_copy_is_refused PROPERTIES TIMEOUT 30)
