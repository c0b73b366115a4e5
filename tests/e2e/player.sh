#!/usr/bin/env bash
# tavrin-play opens a game in the run window alone, named after the game; Escape ends the game,
# the finish box closes with another Escape, and the game's folder holds its
# files. A refused game shows why in a box and exits 2.
#   player.sh TAVRIN_PLAY MAKE_GAME SAMPLES_DIR
set -uo pipefail
source "$(dirname "$0")/x11.sh"
play=$1 make_game=$2 samples=$3

dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$dir"' EXIT
mkdir "$dir/files"
cp "$samples"/* "$dir/files/"
(cd "$dir/files" && "$make_game" "$dir/catch.tvrgame" catch.tvr *) || fail "make-game"

step "the game plays in the run window"
"$play" "$dir/catch.tvrgame" &
pid=$!
run=$(wait_window "試し" 20) || fail "no run window named after the game"
wait_shown "$run" 10 || fail "the run window never shows"
[ -z "$(window_named "Quobble【 Tavrin 】 - 無題.tvr")" ] || fail "the editor opened"
ls "$XDG_DATA_HOME"/tavrin-play/games/*/sky.bmp >/dev/null 2>&1 || fail "the game's files are not in its folder"

step "paused, the title says so after the game's name"
focus "$run"
xdotool key F8
wait_window "試し（一時停止中）" 10 >/dev/null || fail "no paused title after the game's name"
xdotool key F8
wait_window "試し" 10 >/dev/null || fail "the title stays paused"

step "Escape ends it"
focus "$run"
xdotool key Escape
box=$(wait_window "Tavrin" 10) || fail "no finish box after Escape"
focus "$box"
xdotool key Escape
within 10 ended $pid || fail "tavrin-play did not end"
wait $pid
status=$?
pid=
[ $status -eq 0 ] || fail "tavrin-play exited with $status"

step "a refused game says why"
printf 'not a zip' >"$dir/bad.tvrgame"
"$play" "$dir/bad.tvrgame" &
pid=$!
box=$(wait_window "tavrin-play" 20) || fail "no box for a refused game"
focus "$box"
xdotool key Return
within 10 ended $pid || fail "tavrin-play did not end"
wait $pid
status=$?
pid=
[ $status -eq 2 ] || fail "a refused game exited with $status"
echo "PASS"
