#!/usr/bin/env bash
# Every sample, exported by tavrin-run --export with just the files it needs,
# prints the same under tavrin-play --headless as under tavrin-run on a copy
# of the folder; a second start keeps what the first one wrote.
#   round_trip.sh MAKE_GAME TAVRIN_RUN TAVRIN_PLAY SAMPLES_DIR WORK_DIR
set -uo pipefail
make_game=$1 run=$2 play=$3 samples=$4 work=$5
rm -rf "$work"
mkdir -p "$work/copy" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
cp "$samples"/* "$work/copy/"
status=0
cd "$work/copy" || exit 1
files=(*)
for program in *.tvr; do
  "$run" --export "$work/${program%.tvr}.tvrgame" "$program" >/dev/null || { echo "FAIL: export $program"; status=1; continue; }
  # tavrin-run on a fresh copy, so that neither sees what the other wrote.
  rm -rf "$work/run" && mkdir "$work/run" && cp "$samples"/* "$work/run/"
  "$run" --virtual-time --max-tasks 20000 "$work/run/$program" >"$work/expected.txt" 2>&1
  "$play" --headless --virtual-time --max-tasks 20000 "$work/${program%.tvr}.tvrgame" >"$work/got.txt" 2>&1
  # The clock sample shows the time of day: only its digits may differ.
  if [ "$program" = clock.tvr ]; then
    sed -i 's/[0-9]/#/g' "$work/expected.txt" "$work/got.txt"
  fi
  if ! diff -u "$work/expected.txt" "$work/got.txt"; then
    echo "FAIL: $program prints differently"
    status=1
  fi
done
# The game's folder keeps what the game wrote across starts and across a
# new version; a file still as unpacked takes the new version's content.
# (A game packed with every file of the folder, so that it holds some the
# program does not use.)
export XDG_DATA_HOME="$work/data2"
"$make_game" "$work/catch_all.tvrgame" catch.tvr "${files[@]}" || { echo "FAIL: make-game catch"; status=1; }
"$play" --headless --virtual-time --max-tasks 10 "$work/catch_all.tvrgame" >/dev/null 2>&1
game_dir=$(find "$work/data2/tavrin-play/games" -mindepth 1 -maxdepth 1 -type d)
if [ -n "$game_dir" ] && [ -f "$game_dir/sky.bmp" ] && [ -f "$game_dir/catch.tvr" ]; then
  echo "written by the game" >"$game_dir/chick.bmp"
  rm -rf "$work/v2" && cp -r "$work/copy" "$work/v2" && echo "version 2" >"$work/v2/samples.txt"
  (cd "$work/v2" && "$make_game" "$work/catch2.tvrgame" catch.tvr "${files[@]}") || { echo "FAIL: make-game v2"; status=1; }
  "$play" --headless --virtual-time --max-tasks 10 "$work/catch2.tvrgame" >/dev/null 2>&1
  [ "$(find "$work/data2/tavrin-play/games" -mindepth 1 -maxdepth 1 -type d)" = "$game_dir" ] || { echo "FAIL: a new version got a new folder"; status=1; }
  grep -qx "written by the game" "$game_dir/chick.bmp" || { echo "FAIL: a new version overwrote what the game wrote"; status=1; }
  grep -qx "version 2" "$game_dir/samples.txt" || { echo "FAIL: a new version did not replace an untouched file"; status=1; }
else
  echo "FAIL: no game folder with its files"
  status=1
fi
export XDG_DATA_HOME="$work/data"
# A refused game file exits 2 with the reason and writes nothing.
printf 'not a zip' >"$work/bad.tvrgame"
before=$(find "$work/data" | sort)
out=$("$play" --headless "$work/bad.tvrgame" 2>&1); code=$?
[ $code -eq 2 ] && grep -q "ゲームファイルを読み込めません" <<<"$out" || { echo "FAIL: bad game: $code $out"; status=1; }
[ "$before" = "$(find "$work/data" | sort)" ] || { echo "FAIL: a refused game wrote files"; status=1; }
# A needed file that is missing refuses the export, names the task, and
# writes no game.
rm -rf "$work/short" && cp -r "$work/copy" "$work/short" && rm "$work/short/chick.bmp"
out=$("$run" --export "$work/short.tvrgame" "$work/short/sprite.tvr" 2>&1); code=$?
[ $code -eq 1 ] && grep -q "chick.bmp" <<<"$out" && [ ! -e "$work/short.tvrgame" ] || { echo "FAIL: export without chick.bmp: $code $out"; status=1; }
[ $status -eq 0 ] && echo PASS
exit $status
