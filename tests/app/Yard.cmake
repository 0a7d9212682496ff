# World 1's yard as a player reaches it, from a save with the way to the yard open and three
# basketballs on the player's back: the rack starts with the other three.
set(yard_fixtures tests/fixtures/yard)

# The walk ends on the rack's pad: the three balls go into the rack and the saved stack is empty.
cb_app_test(yard_player_refills_the_rack JSON
            ARGS run --world 0 --seconds 30 --fill-store ${yard_fixtures}/yard_open.json
                 --input ${yard_fixtures}/walk_to_rack.txt --dump-store
            EXPECT "\"Inventory_43001\": \"\",?\n")
# The same walk stopping short of the pad keeps the balls.
cb_app_test(yard_balls_stay_with_a_player_off_the_pad JSON
            ARGS run --world 0 --seconds 30 --fill-store ${yard_fixtures}/yard_open.json
                 --input ${yard_fixtures}/walk_into_yard.txt --dump-store
            EXPECT "\"Inventory_43001\": \"2_3\",?\n")
# Four minutes of the yard: the balls paid into the rack, then a wait by the player's thrower's stack,
# where his goals put soap that the player takes; he ends with soap and no balls.
cb_app_test(yard_goals_pay_soap_to_the_player JSON
            ARGS run --world 0 --seconds 240 --fill-store ${yard_fixtures}/yard_open.json
                 --input ${yard_fixtures}/rack_then_stack.txt --dump-store
            EXPECT "\"Inventory_43001\": \"0_[1-9][0-9]*\",?\n")
