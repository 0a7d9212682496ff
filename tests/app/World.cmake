# World 1 played headless from an input script: the walk-through opens the first station.
set(world_fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures/world)

# cb_world_test(name SECONDS T INPUT script KEYS key=value... [MISSING key...]): plays world 0 for T
# seconds from the script and checks the dumped store.
function(cb_world_test name)
  cmake_parse_arguments(ARG "" "SECONDS;INPUT" "KEYS;MISSING" ${ARGN})
  string(REPLACE ";" "|" keys "${ARG_KEYS}")
  string(REPLACE ";" "|" missing "${ARG_MISSING}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:cellblock>
                   "-DARGS=run|--world|0|--seconds|${ARG_SECONDS}|--input|${world_fixtures}/${ARG_INPUT}|--dump-store"
                   "-DKEYS=${keys}" "-DMISSING=${missing}"
                   -P ${world_fixtures}/expect_store.cmake
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endfunction()

# Tap PLAY, collect the hall's soap, stand on cell A's pad: the station opens, its door and the reveal
# of the corridor station are saved open, the corridor station itself is still unpaid, and the ten bars
# went into the station (the player carries none of them any more).
cb_world_test(world_first_station_opens SECONDS 120 INPUT first_station.txt
              KEYS LockState_41001=0 TraderCount_41001=0 HideShow_42001=0 HideShow_42003=0 Inventory_43001=
              MISSING LockState_41002 HideShow_42002)

# The whole chain as a player would run it within a few minutes: cell A first, then, once the rooms have
# filled their stacks, cell A's soap, the washroom's and the hall shower's stacks, and the corridor
# station, whose gate then stands open.
cb_world_test(world_whole_chain_opens_the_corridor SECONDS 180 INPUT whole_chain.txt
              KEYS LockState_41001=0 LockState_41002=0 TraderCount_41002=0 HideShow_42002=0)

# Soap is item kind 0, so the carry capacity holds it: on the way to the corridor station the player
# has walked past more than 40 bars (cell A's and the washroom's, the hall shower's and the toilet's stacks)
# and carries 30.
cb_world_test(world_carry_capacity_holds_soap_at_30 SECONDS 38.5 INPUT whole_chain.txt
              KEYS Inventory_43001=0_30)
