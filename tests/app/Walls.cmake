# World 1's east wall played headless: runs on one save file, as a player who comes back to the game.
# Included from tests/app/CMakeLists.txt; the same file, run with `cmake -P`, is the script that drives
# `cellblock run` and reads the dumped stores.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DCELLBLOCK=... -DSAVE=... -DRUNS=script,seconds,key=value,key=value|script,seconds,...
  # Each run plays world 0 on the same save for its seconds from its input script, then checks keys of
  # the dumped store (key=  expects the empty text, key=! expects no such key).
  file(REMOVE "${SAVE}" "${SAVE}-wal" "${SAVE}-shm")
  set(n 0)
  string(REPLACE "|" ";" runs "${RUNS}")
  foreach(run IN LISTS runs)
    math(EXPR n "${n} + 1")
    string(REPLACE "," ";" fields "${run}")
    list(POP_FRONT fields script seconds)
    execute_process(COMMAND "${CELLBLOCK}" run --world 0 --seconds ${seconds} --input "${script}" --save "${SAVE}"
                            --dump-store
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "run ${n} failed (${rc}):\n${err}")
    endif()
    foreach(pair IN LISTS fields)
      string(FIND "${pair}" "=" at)
      string(SUBSTRING "${pair}" 0 ${at} key)
      math(EXPR from "${at} + 1")
      string(SUBSTRING "${pair}" ${from} -1 want)
      string(JSON got ERROR_VARIABLE missing GET "${out}" "${key}")
      if(want STREQUAL "!")
        if(NOT missing)
          message(FATAL_ERROR "run ${n}: the store holds ${key} = ${got}, expected no such key\n${out}")
        endif()
      elseif(missing OR NOT "${got}" STREQUAL "${want}")
        message(FATAL_ERROR "run ${n}: ${key} is '${got}', expected '${want}'\n${out}")
      endif()
    endforeach()
  endforeach()
  return()
endif()

set(walls_fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures/walls)

# cb_walls_test(name RUNS "script,seconds,key=value,..." ...): runs on one fresh save file.
function(cb_walls_test name)
  cmake_parse_arguments(ARG "" "" "RUNS" ${ARGN})
  set(runs "")
  foreach(run IN LISTS ARG_RUNS)
    list(APPEND runs "${walls_fixtures}/${run}")
  endforeach()
  string(REPLACE ";" "|" runs "${runs}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DCELLBLOCK=$<TARGET_FILE:cellblock> -DSAVE=${CMAKE_CURRENT_BINARY_DIR}/${name}.db
                   "-DRUNS=${runs}" -P ${CMAKE_CURRENT_LIST_DIR}/Walls.cmake
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endfunction()

# The player pays the digger by cell B's bars with the soap pack's ten bars; hired, he knocks down the
# wall nearest to him (position 2 of the group, the north stretch) and his hammer wears out on the next.
# On the next start the wall is still gone and the digger still hired, and the player walks through the
# gap into the east wing and picks up five of its loose bars. With the wall standing the same walk,
# twice, gets only the pack's ten (given once): nothing comes from the closed wing.
cb_walls_test(walls_digger_breaks_a_wall_that_stays_broken
              RUNS "hire_digger.txt,40,WallGroup_45001=2,TraderBuyed_45101=1,TraderCount_45101=0,Inventory_43001="
                   "through_the_gap.txt,8,WallGroup_45001=2,TraderBuyed_45101=1,Inventory_43001=0_5")
cb_walls_test(walls_standing_wall_keeps_the_wing_closed
              RUNS "through_the_gap.txt,8,WallGroup_45001=!,Inventory_43001=0_10"
                   "through_the_gap.txt,8,WallGroup_45001=!,Inventory_43001=0_10")

# The whole way with the player's own hammer: the soap pack's ten bars sold for ten coins, a hammer
# bought with them at the hammer seller, the south stretch of the east wall (position 0) knocked down
# with it (the one hammer sold goes into the empty hand, none is left on the back, and the way north
# picks up the toilet's four bars). On the next start the wall is still gone and the hammer still in
# hand, and the walk through the gap into the wing picks up five of its loose bars.
cb_walls_test(walls_bought_hammer_breaks_a_wall_that_stays_broken
              RUNS "buy_hammer_break_wall.txt,30,Coins=0,TraderCount_45001=10,hammer=1,WallGroup_45001=0,Inventory_43001=0_4"
                   "into_the_wing.txt,8,WallGroup_45001=0,hammer=1,Inventory_43001=0_9")
