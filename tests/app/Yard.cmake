# World 1's yard as a player reaches it: a save with the way to the yard open and three basketballs on
# the player's back; the rack starts with the other three, the walk ends on the rack's pad and the
# three balls go into the rack (the saved stack keeps only soap, if any).
set(yard_fixtures tests/fixtures/yard)

cb_app_test(yard_player_refills_the_rack JSON
            ARGS run --world 0 --seconds 30 --fill-store ${yard_fixtures}/yard_open.json
                 --input ${yard_fixtures}/walk_to_rack.txt --dump-store
            EXPECT "\"Inventory_43001\": \"(0_[0-9]+)?\",?\n")
# The same walk stopping short of the pad keeps the balls (and the soap he picked up on the way).
cb_app_test(yard_balls_stay_with_a_player_off_the_pad JSON
            ARGS run --world 0 --seconds 30 --fill-store ${yard_fixtures}/yard_open.json
                 --input ${yard_fixtures}/walk_into_yard.txt --dump-store
            EXPECT "\"Inventory_43001\": \"2_3(_0_[0-9]+)?\",?\n")
