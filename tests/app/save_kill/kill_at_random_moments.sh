#!/bin/sh
# Plays the central exchange on one save and kills it with SIGKILL at random moments, again and again;
# after every kill the file must pass SQLite's integrity check and hold every bar exactly once. A game
# that got to the end starts over on a fresh save. Bounded: at most 30 kills or 40 seconds.
#   usage: kill_at_random_moments.sh PROBE
set -u
probe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
save=$dir/save.db
kills=0 games=0 round=0
end=$(( $(date +%s) + 40 ))
while [ "$round" -lt 30 ] && [ "$(date +%s)" -lt "$end" ]; do
  delay=$(awk -v seed="$(od -An -N2 -tu2 /dev/urandom)" 'BEGIN { srand(seed); printf "%.3f", 0.02 + rand() * 0.5 }')
  timeout --foreground -s KILL "$delay" "$probe" play "$save"
  status=$?
  [ "$status" -eq 137 ] && kills=$((kills + 1))
  if ! out=$("$probe" check "$save"); then
    echo "round $round, killed after ${delay}s: $out"
    exit 1
  fi
  case $out in
    *finished*) rm -f "$save" "$save-wal" "$save-shm" "$save.bak"; games=$((games + 1)) ;;
  esac
  round=$((round + 1))
done
echo "$round rounds, $kills kills, $games exchanges finished"
[ "$kills" -gt 0 ] || { echo "no run was killed: nothing was tested"; exit 1; }
