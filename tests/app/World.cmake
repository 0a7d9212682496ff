# World 1 played headless from an input script: the walk-through opens the first station.
set(world_fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures/world)

# Tap PLAY, collect the hall's soap, stand on cell A's pad: the station opens, its door and the reveal
# of the corridor station are saved open, the corridor station itself is still unpaid, and the ten bars
# went into the station (the player carries none of them any more).
add_test(NAME world_first_station_opens
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:cellblock>
                 "-DARGS=run|--world|0|--seconds|120|--input|${world_fixtures}/first_station.txt|--dump-store"
                 "-DKEYS=LockState_41001=0|TraderCount_41001=0|HideShow_42001=0|HideShow_42003=0|Inventory_43001="
                 "-DMISSING=LockState_41002|HideShow_42002"
                 -P ${world_fixtures}/expect_store.cmake
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# The whole chain as a player would run it within a few minutes: cell A first, then, once the rooms have
# filled their stacks, cell A's soap, the washroom's and the hall shower's stacks, and the corridor
# station, whose gate then stands open.
add_test(NAME world_whole_chain_opens_the_corridor
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:cellblock>
                 "-DARGS=run|--world|0|--seconds|180|--input|${world_fixtures}/whole_chain.txt|--dump-store"
                 "-DKEYS=LockState_41001=0|LockState_41002=0|TraderCount_41002=0|HideShow_42002=0"
                 -P ${world_fixtures}/expect_store.cmake
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# Soap is item kind 0, so the carry capacity holds it: on the way to the corridor station the player
# has walked past more than 40 bars (cell A's and the washroom's, the hall shower's and the toilet's stacks)
# and carries 30.
add_test(NAME world_carry_capacity_holds_soap_at_30
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:cellblock>
                 "-DARGS=run|--world|0|--seconds|38.5|--input|${world_fixtures}/whole_chain.txt|--dump-store"
                 "-DKEYS=Inventory_43001=0_30"
                 -P ${world_fixtures}/expect_store.cmake
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
