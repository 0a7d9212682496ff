#!/bin/sh
# Two copies of the game on one save: while the first plays, the second says so in one line and exits
# with status 2, and the first's save is left to it.
#   usage: second_copy.sh CELLBLOCK
set -u
game=$1
dir=$(mktemp -d)
save=$dir/save.db
first=
trap '[ -n "$first" ] && kill "$first" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
"$game" run --world 0 --seconds 1000000 --save "$save" >/dev/null 2>&1 &
first=$!
# Wait until the first copy has the file.
tries=0
until [ -s "$save" ] || [ "$tries" -ge 100 ]; do sleep 0.05; tries=$((tries + 1)); done
out=$("$game" run --world 0 --frames 1 --save "$save" 2>&1)
status=$?
if [ "$status" -ne 2 ]; then echo "the second copy ran on the save (status $status): $out"; exit 1; fi
lines=$(printf '%s\n' "$out" | grep -c .)
case $out in
  *"in use by another copy of the game"*) ;;
  *) echo "the second copy did not say why: $out"; exit 1 ;;
esac
if [ "$lines" -ne 1 ]; then echo "the second copy said it in $lines lines: $out"; exit 1; fi
echo "refused: $out"
