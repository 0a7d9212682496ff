# Whole-program checks of the carried-items fixtures. Included from tests/app/CMakeLists.txt; the same
# file, run with `cmake -P`, is the script that drives `cellblock run` and reads the dumped store.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DCELLBLOCK=... -DSCENE=... -DSAVE=...: two runs on one save file. The first pays the station
  # with the 50 soap the player gathers; the second finds it open and takes nothing.
  file(REMOVE "${SAVE}" "${SAVE}-wal" "${SAVE}-shm")
  function(run_and_read label out_var)
    execute_process(COMMAND "${CELLBLOCK}" run --scene "${SCENE}" --seconds 15 --save "${SAVE}" --dump-store
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${label} run failed (${rc}):\n${err}")
    endif()
    set(${out_var} "${out}" PARENT_SCOPE)
  endfunction()
  function(expect json key want label)
    string(JSON got ERROR_VARIABLE missing GET "${json}" "${key}")
    if(missing OR NOT "${got}" STREQUAL "${want}")
      message(FATAL_ERROR "${label} run: ${key} is '${got}', expected '${want}'\n${json}")
    endif()
  endfunction()

  run_and_read(first store)
  expect("${store}" LockState_31416 0 first)
  expect("${store}" TraderCount_31416 0 first)
  expect("${store}" HideShow_27182 0 first)
  expect("${store}" Inventory_40001 "" first)

  run_and_read(second store)
  expect("${store}" LockState_31416 0 second)
  expect("${store}" TraderCount_31416 0 second)
  expect("${store}" Inventory_40001 "0_50" second)
  return()
endif()

set(CB_ITEMS_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures/items)
add_test(NAME items_fixtures_check
         COMMAND cellblock check ${CB_ITEMS_FIXTURES}/lock_station.json ${CB_ITEMS_FIXTURES}/prefabs/soap.json
                 ${CB_ITEMS_FIXTURES}/prefabs/soap_pickup.json ${CB_ITEMS_FIXTURES}/prefabs/soap_model.json
                 ${CB_ITEMS_FIXTURES}/prefabs/loot_row.json)
add_test(NAME items_lock_station_opens_and_stays_open
         COMMAND ${CMAKE_COMMAND} -DCELLBLOCK=$<TARGET_FILE:cellblock> -DSCENE=${CB_ITEMS_FIXTURES}/lock_station.json
                 -DSAVE=${CMAKE_CURRENT_BINARY_DIR}/items_lock_station.db -P ${CMAKE_CURRENT_LIST_FILE})
