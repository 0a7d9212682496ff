# The command line every command shares: help and version on standard output, one range per shared
# option, `--opt=value`, and the game's notes kept off the terminal unless asked for.
set(cli_fixtures tests/fixtures/scene_format)
set(cli_walk --world 0 --seconds 30 --input tests/fixtures/world/first_station.txt)

cb_app_test(app_help_run ARGS run --help STDOUT "usage: cellblock run \\[OPTIONS\\].*--world N.*--dump-store")
cb_app_test(app_help_play ARGS play -h STDOUT "usage: cellblock play .*Esc quits, F3 .*save\\.db")
cb_app_test(app_help_check ARGS check -h STDOUT "usage: cellblock check .*--list-types")
cb_app_test(app_help_program ARGS --help STDOUT "usage: cellblock play.*cellblock run.*cellblock check")
foreach(cmd play run check)
  cb_app_test(app_version_${cmd} ARGS ${cmd} --version STDOUT "^cellblock [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  # --world is a build index in every command that takes one, from 0 to 999.
  if(NOT cmd STREQUAL "check")
    cb_app_test(app_world_range_${cmd} CODE 2 ARGS ${cmd} --world 1000
                EXPECT "cellblock ${cmd}: --world: wants a whole number from 0 to 999, not '1000'.*usage: cellblock ${cmd}")
  endif()
endforeach()

# `--opt=value` reads as `--opt value`; numbers are decimal, so 010 is ten (not octal eight).
cb_app_test(app_run_option_equals_value ARGS run --scene=${cli_fixtures}/yard.json --frames=3 --screen 720 1280
            EXPECT "3 frames")
cb_app_test(app_run_numbers_are_decimal CODE 2 ARGS run --data ${cli_fixtures} --world=010 EXPECT "no world 10:")
cb_app_test(app_run_seed_is_not_negative CODE 2 ARGS run --scene ${cli_fixtures}/yard.json --seed=-1
            EXPECT "--seed: wants a whole number")
cb_app_test(app_run_seconds_and_frames_exclude CODE 2 ARGS run --scene ${cli_fixtures}/yard.json --seconds 1 --frames 2
            EXPECT "excludes")

# Walking to the first station prints notes ("Count : 1", "currentCapacity : 8"): only with --verbose or
# into the --log file.
cb_app_test(app_run_notes_quiet_by_default ARGS run ${cli_walk} REFUSE "Count : |currentCapacity : ")
cb_app_test(app_run_notes_verbose ARGS run ${cli_walk} --verbose EXPECT "\nCount : 1\n")
cb_app_test(app_run_notes_in_log_file ARGS run ${cli_walk} --log ${CMAKE_CURRENT_BINARY_DIR}/notes.log
            REFUSE "Count : " FILE ${CMAKE_CURRENT_BINARY_DIR}/notes.log FILE_EXPECT "currentCapacity : 8")
