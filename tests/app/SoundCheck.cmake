# `cellblock play` heard through SDL's disk audio driver (what would reach the speakers is written to a
# file) under a virtual display, music off.
#   QUIET (a quiet room of tests/fixtures/sound, taps at 1.5, 2.5 and 3.5 s on its buttons): silent
#         until the first tap is heard, then each tap heard a second after the one before, and silent
#         between them; with sound off silent throughout.
#   WORLD (World 1, where the yard and the rooms make their own sounds, and taps on its game menu):
#         heard with sound on, silent throughout with sound off.
#   NODEVICE: without an audio device the game says so once and plays on.
# CELLBLOCK, LEVELS (the audio_levels program), WORK (a folder), CASE (QUIET, WORLD, NODEVICE), SOUND (ON, OFF)
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message("skipped: no xvfb-run (install xvfb: scripts/setup)")
  return()
endif()
set(fixtures ${CMAKE_CURRENT_LIST_DIR}/../fixtures/sound)
set(display ${XVFB_RUN} -a -s "-screen 0 540x960x24")

if(CASE STREQUAL "NODEVICE")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=no_such_driver
            ${display} ${CELLBLOCK} play --fresh --window 540 960 --data ${fixtures} --seconds 1
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  string(REGEX MATCHALL "playing without sound" told "${out}${err}")
  list(LENGTH told times)
  if(NOT code EQUAL 0 OR NOT times EQUAL 1)
    message(FATAL_ERROR "expected status 0 and one notice, got ${code} and ${times}:\n${out}\n${err}")
  endif()
  return()
endif()

set(name ${CASE}_${SOUND})
set(save ${WORK}/sound_${name}.db)
set(raw ${WORK}/sound_${name}.raw)
file(REMOVE ${save} ${save}-wal ${save}-shm ${raw})
if(SOUND)
  set(sound true)
else()
  set(sound false)
endif()
file(WRITE ${WORK}/sound_${name}.settings.json "{\"sound\": ${sound}, \"music\": false}\n")
if(CASE STREQUAL "QUIET")
  set(world --data ${fixtures} --input ${fixtures}/taps.txt)
else()
  set(world --input ${fixtures}/menu_taps.txt)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=${raw}
          ${display} ${CELLBLOCK} play --save ${save} --window 540 960 ${world} --seconds 5
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "play ended with ${code}\n${out}\n${err}")
endif()
if("${out}${err}" MATCHES "playing without sound")
  message(FATAL_ERROR "the disk audio driver was not taken:\n${err}")
endif()

function(measure out)
  execute_process(COMMAND ${LEVELS} ${raw} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "audio_levels could not read ${raw}")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()
set(HEARD 10000)   # millionths of full scale: a tap's click is about 60000
set(SILENT 1000)

measure(onset onset ${HEARD})
measure(loudest 0 60000)
message("${name}: first heard at ${onset} ms, loudest ${loudest}")
if(NOT SOUND)
  if(loudest GREATER SILENT)
    message(FATAL_ERROR "effects heard with sound off (${loudest})")
  endif()
  return()
endif()
if(onset LESS 0)
  message(FATAL_ERROR "nothing was heard")
endif()
if(CASE STREQUAL "QUIET")
  # The first tap is at 1.5 s of play; the device opens a moment before the room has loaded.
  if(onset LESS 1400)
    message(FATAL_ERROR "sound before the first tap (at ${onset} ms)")
  endif()
  foreach(k 1 2)
    math(EXPR quietFrom "${onset} + 1000 * ${k} - 700")
    math(EXPR quietTo "${onset} + 1000 * ${k} - 200")
    math(EXPR tapFrom "${onset} + 1000 * ${k} - 150")
    math(EXPR tapTo "${onset} + 1000 * ${k} + 400")
    measure(between ${quietFrom} ${quietTo})
    measure(tap ${tapFrom} ${tapTo})
    message("  before tap ${k}: ${between}; tap ${k}: ${tap}")
    if(between GREATER SILENT OR tap LESS HEARD)
      message(FATAL_ERROR "tap ${k} a second after the one before was not heard on its own (${between}, ${tap})")
    endif()
  endforeach()
endif()
