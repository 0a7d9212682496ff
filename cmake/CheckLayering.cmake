# Fails when a source file includes a header from a layer above its own:
#   - the engine (src/platform/) includes nothing of the game or of app/;
#   - only app/ (and render/ itself) includes the window and renderer (platform/render/);
#   - the game includes nothing of app/;
#   - the game's folders include only their own rank and those below it (game_ranks, bottom first).
# Run as `cmake -DSRC=<src folder> -P CheckLayering.cmake`; every faulty include is named as
# `file:line: includes '<header>': <rule>`.
if(NOT DEFINED SRC)
  message(FATAL_ERROR "CheckLayering: give -DSRC=<the src folder>")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)
set(game_folders game flow player items coins walls stations camera characters basketball autopilot)
list(JOIN game_folders "|" game_alternatives)
# The game's folders from the bottom up. game/ holds what every folder shares (the interfaces through
# which a folder reaches the ones above it, the player character as others see it, the upgrade tracks);
# items/ the items, their stack and their flights; camera/ the camera rig and guide arrow; flow/ the
# game's run, its panels and its worlds; coins/ the wallet; walls/ the breakable walls; player/ the
# character the user steers, who collects, pays, punches and digs; stations/ what he pays into;
# characters/ the prisoners, police and workers, who use the stations; basketball/ the yard, whose
# rules use the characters and the stations; autopilot/ plays all of them. coins and walls include
# neither the other; their order is the one written down. Folders that share a rank (none now) may
# include each other.
set(game_ranks "game" "items" "camera" "flow" "coins" "walls" "player" "stations" "characters" "basketball" "autopilot")

# Rank of a folder of the game in game_ranks, -1 for any other folder.
function(game_rank folder out)
  set(rank 0)
  foreach(members IN LISTS game_ranks)
    if(folder MATCHES "^(${members})$")
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.hpp" "${SRC}/*.cpp")
list(SORT files)
set(faults 0)
foreach(file IN LISTS files)
  file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  if(NOT lines)
    continue()
  endif()
  # Line numbers: file(STRINGS) drops them, so count them from the whole text.
  file(STRINGS "${SRC}/${file}" all_lines)
  set(number 0)
  foreach(line IN LISTS all_lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(rule "")
    if(file MATCHES "^platform/" AND header MATCHES "^(${game_alternatives}|app)/")
      set(rule "the engine knows nothing of the game or the program")
    elseif(header MATCHES "^platform/render/" AND NOT file MATCHES "^(app|platform/render)/")
      set(rule "only app/ draws: the window and renderer are linked by the play front end alone")
    elseif(header MATCHES "^app/" AND NOT file MATCHES "^app/")
      set(rule "the game knows nothing of the program around it")
    elseif(header MATCHES "^(${game_alternatives})/")
      string(REGEX MATCH "^[^/]+" from "${file}")
      string(REGEX MATCH "^[^/]+" to "${header}")
      game_rank("${from}" from_rank)
      game_rank("${to}" to_rank)
      if(from_rank GREATER_EQUAL 0 AND to_rank GREATER from_rank)
        list(JOIN game_ranks " < " order)
        set(rule "the game's folders include downwards only (${order})")
      endif()
    endif()
    if(rule)
      message("${file}:${number}: includes '${header}': ${rule}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH files count)
if(faults GREATER 0)
  message(FATAL_ERROR "layering: ${faults} include(s) go up a layer")
endif()
message("layering: ${count} files, every include goes down a layer or stays in its own")
