# The game-core fixture run as a level designer would: tap start, drag up and to the right; the store
# holds the swipe tutorial mark.
set(game_core tests/fixtures/game_core)
cb_app_test(app_run_game_core_drag JSON
            ARGS run --scene ${game_core}/player_drag.json --input ${game_core}/drag_up_right.txt --seconds 4 --dump-store
            EXPECT "\"SwipeTuto\": *1[,}\n ]")
cb_app_test(app_check_game_core_fixture ARGS check ${game_core}/build.json ${game_core}/player_drag.json
            EXPECT "2 files sound")
