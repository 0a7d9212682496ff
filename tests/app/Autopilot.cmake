# The autopilot plays World 1 from a fresh store through the touch input alone, and the game's
# invariants hold in every frame of its play.
set(autopilot_fixtures tests/fixtures/autopilot)

# Every area opens, in the order the world leads through, and the exit ride reaches World 2 within
# half an hour of game time (the run's default length with --autopilot; a run that ends without the
# ride exits 1).
set(autopilot_order "CELL A opened.*East Wall hit down.*CORRIDOR opened.*BETTER THROWS level 1.*NORTH GATE opened.*EXIT opened.*exit ride.*World 2 reached")
# Played on a save file made for the run, as a new player's first start.
set(autopilot_save ${CMAKE_CURRENT_BINARY_DIR}/autopilot.db)
cb_app_test(autopilot_plays_world_1_to_world_2 ARGS run --world 0 --autopilot --save ${autopilot_save}
            FRESH ${autopilot_save} ${autopilot_save}-wal ${autopilot_save}-shm
            STDOUT "soap pack of 10 taken.*${autopilot_order}" REFUSE "not reached|busted")
# The areas off the way north (cell B, the east wing behind its wall) and the hires come before the
# exit too, each in its own time: none of them after the EXIT pad opens.
cb_app_test(autopilot_opens_every_area_before_the_exit ARGS run --world 0 --autopilot
            STDOUT "CELL B opened.*EXIT opened" EXPECT "East Wall broken through.*EXIT opened"
            REFUSE "EXIT opened.*(CELL B opened|FIGHTER hired|DIGGER hired|East Wall)")

# The same play, checked after every frame: prices and coins, the stack's capacity, every bar of soap
# accounted for, no character stuck.
cb_app_test(autopilot_play_keeps_every_invariant ARGS run --world 0 --autopilot --check-invariants
            STDOUT "FIGHTER hired.*EXIT opened.*World 2 reached" EXPECT "DIGGER hired.*EXIT opened" REFUSE "invariant")

# Other seeds play differently (other heaps first, other prisoners) and still get out, invariants kept.
foreach(seed 2 3 4)
  cb_app_test(autopilot_seed_${seed}_reaches_world_2 ARGS run --world 0 --autopilot --check-invariants --seed ${seed}
              STDOUT "${autopilot_order}" REFUSE "invariant|not reached")
endforeach()

# The checks themselves: a save with a negative balance and an overfull stack is reported, exit 1.
cb_app_test(run_check_invariants_reports_faults CODE 1
            ARGS run --world 0 --seconds 2 --check-invariants --fill-store ${autopilot_fixtures}/broken_invariants.json
            EXPECT "invariant 'coins not negative' broken.*the balance is -5.*invariant 'carried within capacity' broken.*45 bars carried, the capacity is 30.*2 invariants broken")
