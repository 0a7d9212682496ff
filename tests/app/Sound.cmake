# Sound under `play`, heard through SDL's disk audio driver on a virtual display (tests/app/SoundCheck.cmake).
add_executable(audio_levels ${CMAKE_CURRENT_LIST_DIR}/AudioLevels.cpp)
cb_warnings(audio_levels)
foreach(run QUIET_ON QUIET_OFF WORLD_ON WORLD_OFF NODEVICE_ON)
  string(REPLACE "_" ";" run_and_sound ${run})
  list(GET run_and_sound 0 case)
  list(GET run_and_sound 1 sound)
  add_test(NAME sound_play_disk_audio_${run}
           COMMAND ${CMAKE_COMMAND} -DCELLBLOCK=$<TARGET_FILE:cellblock> -DLEVELS=$<TARGET_FILE:audio_levels>
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR} -DCASE=${case} -DSOUND=${sound} -P ${CMAKE_CURRENT_LIST_DIR}/SoundCheck.cmake
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # These runs open a real window: the X and software GL libraries leave a few blocks unfreed at exit
  # (in libdbus and in a driver unloaded before the leak report), which would fail a sanitizer build.
  # The game's own leaks are still found by every headless test.
  set_tests_properties(sound_play_disk_audio_${run} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: no xvfb-run" TIMEOUT 150
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()

# Welcome-back earnings on a save left in World 2 ten minutes ago: `run --world 0` passes through World 1
# for a frame (its exit loads the saved world), and World 2's rooms are the ones that get the time.
string(TIMESTAMP now "%s" UTC)
math(EXPR saved "${now} - 600")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/away_world2.json "{\"WORLD\": 1, \"LastSaveTime\": \"${saved}\"}\n")
cb_app_test(sound_welcome_back_in_the_saved_world
            ARGS run --world 0 --seconds 1 --verbose --fill-store ${CMAKE_CURRENT_BINARY_DIR}/away_world2.json
            EXPECT "welcome back to World 2: [1-9][0-9]* made in [0-9]+ s away.*ended in scene 'World 2'"
            REFUSE "welcome back to World 1")

# Going to the background (an input script's app events, as `play` gets them from its window): World 1
# saves the time for the welcome-back earnings and pauses at two seconds; back at four it is still paused.
cb_app_test(sound_background_saves_and_pauses JSON
            ARGS run --world 0 --seconds 6 --input tests/fixtures/sound/background.txt --dump-store
            EXPECT "\"LastSaveTime\": \"[0-9]+\".*360 frames, (1\\.98|2\\.00)[0-9] s simulated")
