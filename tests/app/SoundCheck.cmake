# `cellblock play` heard through SDL's disk audio driver (what would reach the speakers is written to a
# file) under a virtual display: World 1 with music off and a script of taps on the game menu. With
# sound on the file is silent until the first tap and loud after it; with sound off it stays silent.
# SOUND NODEVICE: without an audio device the game says so once and plays on.
#   CELLBLOCK, LEVELS (the audio_levels program), INPUT (the taps), WORK (a folder), SOUND (ON, OFF, NODEVICE)
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message("skipped: no xvfb-run (install xvfb: scripts/setup)")
  return()
endif()
if(SOUND STREQUAL "NODEVICE")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=no_such_driver
            ${XVFB_RUN} -a -s "-screen 0 540x960x24" ${CELLBLOCK} play --fresh --window 540 960 --input ${INPUT} --seconds 2
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  string(REGEX MATCHALL "playing without sound" told "${out}${err}")
  list(LENGTH told times)
  if(NOT code EQUAL 0 OR NOT times EQUAL 1)
    message(FATAL_ERROR "expected status 0 and one notice, got ${code} and ${times}:\n${out}\n${err}")
  endif()
  return()
endif()
set(save ${WORK}/sound_${SOUND}.db)
set(raw ${WORK}/sound_${SOUND}.raw)
file(REMOVE ${save} ${save}-wal ${save}-shm ${raw})
if(SOUND)
  set(sound true)
else()
  set(sound false)
endif()
file(WRITE ${WORK}/sound_${SOUND}.settings.json "{\"sound\": ${sound}, \"music\": false}\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=${raw}
          ${XVFB_RUN} -a -s "-screen 0 540x960x24" ${CELLBLOCK} play --save ${save} --window 540 960 --input ${INPUT} --seconds 5
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "play ended with ${code}\n${out}\n${err}")
endif()
if("${out}${err}" MATCHES "playing without sound")
  message(FATAL_ERROR "the disk audio driver was not taken:\n${err}")
endif()
# The loudest tenth of a second before the first tap could be heard (the world takes a moment to load
# after the device opens, so the taps land a little later in the file), and after it.
function(loudest from to out)
  execute_process(COMMAND ${LEVELS} ${raw} ${from} ${to} RESULT_VARIABLE code OUTPUT_VARIABLE level
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "audio_levels could not read ${raw}")
  endif()
  set(${out} ${level} PARENT_SCOPE)
endfunction()
loudest(0 1.2 before)
loudest(1.4 5 after)
message("loudest before the taps ${before}, after ${after} (millionths of full scale)")
if(before GREATER 1000)
  message(FATAL_ERROR "sound before the first tap (${before})")
endif()
if(SOUND AND after LESS 10000)
  message(FATAL_ERROR "the taps were not heard (${after})")
endif()
if(NOT SOUND AND after GREATER 1000)
  message(FATAL_ERROR "effects heard with sound off (${after})")
endif()
