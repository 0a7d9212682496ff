# World 1's exit ride as a player reaches it: a save with every area open, a walk to the loading bay's
# truck, the ride into World 2 with nothing kept but "WORLD" = 1; then a second start on that save,
# which the first world's exit sends straight on to World 2.
set(levels_fixtures tests/fixtures/levels)
set(ride_save ${CMAKE_CURRENT_BINARY_DIR}/levels_ride.db)

# World 2 notes the time of its own first save (the welcome-back earnings' reference) at once.
cb_app_test(levels_ride_into_world_2 JSON
            FRESH ${ride_save} ${ride_save}-wal ${ride_save}-shm
            ARGS run --world 0 --seconds 20 --save ${ride_save} --fill-store ${levels_fixtures}/world1_open.json
                 --input ${levels_fixtures}/ride_exit.txt --dump-store
            EXPECT "^{\n(  \"LastSaveTime\": \"[0-9]+\",\n)?  \"WORLD\": 1\n}\n.*ended in scene 'World 2' \\(build index 1\\)")
set_tests_properties(levels_ride_into_world_2 PROPERTIES FIXTURES_SETUP levels_world_2_save)

cb_app_test(levels_second_start_resumes_in_world_2 JSON
            ARGS run --world 0 --frames 10 --save ${ride_save} --verbose --dump-store
            EXPECT "^{\n(  \"LastSaveTime\": \"[0-9]+\",\n)?  \"WORLD\": 1\n}\n.*incorrect scene, loading: 1.*ended in scene 'World 2' \\(build index 1\\)")
set_tests_properties(levels_second_start_resumes_in_world_2 PROPERTIES FIXTURES_REQUIRED levels_world_2_save)

# Asked for by its number on a new game, World 2 is the world played: its exit keeps the player there
# instead of sending him back to World 1 at once.
cb_app_test(levels_new_game_in_world_2 JSON
            ARGS run --world 1 --frames 10 --dump-store
            EXPECT "^{\n(  \"LastSaveTime\": \"[0-9]+\",\n)?  \"WORLD\": 1\n}\n.*scene 'World 2' \\(build index 1\\): 10 frames"
            REFUSE "ended in scene")

# A level table naming a scene with no file, and a build list naming a world with no file.
cb_app_test(levels_check_missing_scenes CODE 2
            ARGS check ${levels_fixtures}/faulty/build.json ${levels_fixtures}/faulty/worlds/block.json
            EXPECT "build.json: /scenes/1: no scene file '.*worlds/missing.json'.*block.json: /objects/0/components/0/Levels/1: level 1 plays in scene 'Level 2': no scene 'Level 2'")
