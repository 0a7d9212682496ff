# World 1's economy played headless from one input script (tests/fixtures/economy/sell_and_upgrade.txt):
# the soap pack's ten bars are sold at the soap trader in two trades of five, each paying five coins;
# the ten coins buy the first carry-more level; afterwards the stack holds more than the old 30.
# Included from tests/app/CMakeLists.txt; run with `cmake -P` it is the script that checks the runs.

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED SAVE)
  # -DCELLBLOCK=... -DINPUT=... -DSAVE=...: the same walk into the soap pack twice on one save. The
  # pack gives its ten bars once; the second start finds it taken and nothing comes back.
  file(REMOVE "${SAVE}" "${SAVE}-wal" "${SAVE}-shm")
  foreach(run first second)
    execute_process(COMMAND "${CELLBLOCK}" run --world 0 --seconds 5 --input "${INPUT}" --save "${SAVE}" --dump-store
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the ${run} run failed (${rc}):\n${err}")
    endif()
    string(JSON carried ERROR_VARIABLE missing GET "${out}" Inventory_43001)
    if(missing OR NOT carried STREQUAL "0_10")
      message(FATAL_ERROR "after the ${run} run the player carries '${carried}', expected the pack's 10 bars\n${out}")
    endif()
  endforeach()
  return()
endif()

if(CMAKE_SCRIPT_MODE_FILE)
  # -DCELLBLOCK=... -DINPUT=...: the same play stopped at three moments (every run is repeatable).
  function(store_at seconds out_var)
    execute_process(COMMAND "${CELLBLOCK}" run --world 0 --seconds ${seconds} --input "${INPUT}" --dump-store
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the run to ${seconds} s failed (${rc}):\n${err}")
    endif()
    set(${out_var} "${out}" PARENT_SCOPE)
  endfunction()
  function(expect json key want when)
    string(JSON got ERROR_VARIABLE missing GET "${json}" "${key}")
    if(missing OR NOT "${got}" STREQUAL "${want}")
      message(FATAL_ERROR "at ${when}: ${key} is '${got}', expected '${want}'\n${json}")
    endif()
  endfunction()

  # A trade's coins are saved as its five bars leave the stack (they still fly into the counter when
  # the bars have landed), so the saved stack and the saved balance always add up.
  store_at(3.5 first_trade)
  expect("${first_trade}" Coins 5 "the first trade")
  expect("${first_trade}" Inventory_43001 0_5 "the first trade")
  expect("${first_trade}" ItemsPack_46001 1 "the first trade")
  store_at(6 second_trade)
  expect("${second_trade}" Coins 10 "the second trade")
  expect("${second_trade}" Inventory_43001 "" "the second trade")

  store_at(72 later)
  expect("${later}" UpgradeElement_48211 1 "the end")
  expect("${later}" Coins 0 "the end")
  string(JSON carried GET "${later}" Inventory_43001)
  if(NOT carried MATCHES "^0_([0-9]+)$" OR CMAKE_MATCH_1 LESS_EQUAL 30)
    message(FATAL_ERROR "after the carry-more level the stack holds '${carried}', expected more than 30 soap\n${later}")
  endif()
  return()
endif()

add_test(NAME economy_world_sell_soap_and_buy_capacity
         COMMAND ${CMAKE_COMMAND} -DCELLBLOCK=$<TARGET_FILE:cellblock>
                 -DINPUT=${CMAKE_SOURCE_DIR}/tests/fixtures/economy/sell_and_upgrade.txt -P ${CMAKE_CURRENT_LIST_FILE}
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# World 1's soap gifts are given once: a restart on the same save gives nothing again.
add_test(NAME economy_world_soap_pack_given_once
         COMMAND ${CMAKE_COMMAND} -DCELLBLOCK=$<TARGET_FILE:cellblock>
                 -DINPUT=${CMAKE_SOURCE_DIR}/tests/fixtures/economy/take_pack.txt
                 -DSAVE=${CMAKE_CURRENT_BINARY_DIR}/economy_soap_pack.db -P ${CMAKE_CURRENT_LIST_FILE}
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# A guide point switched off when its goal is reached stays off after a restart: on a save with cell B
# open and the arrow at the upgrade room, selling soap (whose trades point the arrow at cell B until
# cell B opens) leaves the arrow where it was.
cb_app_test(economy_world_guide_keeps_off_an_opened_cell_b JSON
            ARGS run --world 0 --seconds 7 --fill-store tests/fixtures/economy/cell_b_open.json
                 --input tests/fixtures/economy/sell_soap.txt --dump-store
            EXPECT "\"Coins\": 10,.*\"TARGET\": 51005,?\n")
