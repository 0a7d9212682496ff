# Sound under `play`, heard through SDL's disk audio driver on a virtual display (tests/app/SoundCheck.cmake).
add_executable(audio_levels ${CMAKE_CURRENT_LIST_DIR}/AudioLevels.cpp)
cb_warnings(audio_levels)
foreach(sound ON OFF NODEVICE)
  add_test(NAME sound_play_disk_audio_${sound}
           COMMAND ${CMAKE_COMMAND} -DCELLBLOCK=$<TARGET_FILE:cellblock> -DLEVELS=$<TARGET_FILE:audio_levels>
                   -DINPUT=${CMAKE_SOURCE_DIR}/tests/fixtures/sound/menu_taps.txt -DWORK=${CMAKE_CURRENT_BINARY_DIR}
                   -DSOUND=${sound} -P ${CMAKE_CURRENT_LIST_DIR}/SoundCheck.cmake
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(sound_play_disk_audio_${sound} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: no xvfb-run" TIMEOUT 150)
endforeach()
