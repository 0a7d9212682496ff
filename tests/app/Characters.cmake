# World 1 played headless with the characters: punching a prisoner for soap, and being busted for it.
set(character_fixtures tests/fixtures/characters)

# Stand by the hall's loafer: the player grabs and punches him and collects the soap that bursts out
# (the path keeps clear of the soap crate, so every bar carried came out of him).
cb_app_test(characters_punching_a_prisoner_fills_the_stack_with_his_soap
            ARGS run --world 0 --seconds 12 --input ${character_fixtures}/punch_for_soap.txt --dump-store
            EXPECT "\"Inventory_43001\": \"0_[1-9][0-9]*\"")

# Take the crate's ten bars (its pack is saved as given), then punch the wing's loafer in front of the
# guard: busted, the carried soap is gone and the busted panel comes up (its log line, shown with
# --verbose). A bar knocked out and already flying to the player when the guard catches him still
# lands afterwards, so the stack holds nothing, or the one or two bars that were in the air.
cb_app_test(characters_punching_in_sight_of_the_guard_is_busted
            ARGS run --world 0 --seconds 10 --input ${character_fixtures}/punch_and_get_busted.txt --dump-store --verbose
            EXPECT "\"Inventory_43001\": \"(0_[12])?\",[ \n]*\"ItemsPack_46001\": 1.*Busted")

# TRY AGAIN on the busted panel: the player walks again, to the hall's loafer, and punches soap out of
# him into his emptied stack.
cb_app_test(characters_try_again_after_a_bust_lets_the_player_walk_again
            ARGS run --world 0 --seconds 20 --input ${character_fixtures}/busted_then_try_again.txt --dump-store --verbose
            EXPECT "\"Inventory_43001\": \"0_[1-9][0-9]*\".*Busted")

# Carrying 25 bars, stand on the fighter's pad: all 25 fly into him and his remaining price is saved
# as 0.
cb_app_test(characters_the_fighter_is_hired_on_his_pad
            ARGS run --world 0 --seconds 14 --fill-store ${character_fixtures}/carrying_25_soap.json
                 --input ${character_fixtures}/hire_the_fighter.txt --dump-store
            EXPECT "\"Inventory_43001\": \"\",.*\"TraderCount_13001\": 0")

# On a save where he was paid all but 5 bars before, the next start asks only for those 5.
cb_app_test(characters_the_fighter_asks_only_for_what_is_left_of_his_price
            ARGS run --world 0 --seconds 14 --fill-store ${character_fixtures}/fighter_partly_paid.json
                 --input ${character_fixtures}/hire_the_fighter.txt --dump-store
            EXPECT "\"Inventory_43001\": \"0_20\",.*\"TraderCount_13001\": 0")
