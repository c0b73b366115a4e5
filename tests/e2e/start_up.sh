#!/usr/bin/env bash
# The command line of the real programs: tavrin FILE opens the file at
# start-up (its path in the title, also when given relative), a missing FILE
# gets Open's message and leaves the program untitled, --folder chooses the
# folder that ファイル → Tavrinフォルダを開く hands to the desktop, and
# kelvo FILE shows the file's bytes.
#   start_up.sh TAVRIN KELVO PROGRAM.tvr
set -uo pipefail
source "$(dirname "$0")/x11.sh"
tavrin=$1 kelvo=$2 program=$3

dir=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$dir"' EXIT
mkdir -p "$dir/programs" "$dir/mine" "$dir/bin"
cp "$program" "$dir/programs/count.tvr"
# The desktop's opener, replaced by one that writes down what it was given.
printf '#!/bin/sh\necho "$1" >>"%s/opened"\n' "$dir" >"$dir/bin/xdg-open"
chmod +x "$dir/bin/xdg-open"

stop() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

step "tavrin FILE, relative to the working folder"
(cd "$dir/programs" && exec "$tavrin" count.tvr) &
pids+=($!)
main=$(wait_window "Quobble【 Tavrin 】 - $dir/programs/count.tvr" 20) || fail "no window titled with the file's path"
stop "${pids[-1]}"

step "tavrin with a missing FILE"
"$tavrin" "$dir/programs/none.tvr" &
pids+=($!)
wait_window "Tavrin" 20 >/dev/null || fail "no message about the missing file"
[ -n "$(window_named "Quobble【 Tavrin 】 - 無題.tvr")" ] || fail "the program is not untitled"
stop "${pids[-1]}"

step "tavrin --folder DIR, and the menu that opens the folder"
PATH="$dir/bin:$PATH" "$tavrin" --folder "$dir/mine" &
pids+=($!)
main=$(wait_window "Quobble【 Tavrin 】 - 無題.tvr" 20) || fail "no main window"
close_splash
focus "$main"
opens_menu xdotool key alt+f || fail "alt+f opened no menu"
xdotool key d
within 10 test -s "$dir/opened" || fail "nothing was handed to the desktop's opener"
[ "$(cat "$dir/opened")" = "file://$dir/mine" ] || fail "the opener was given $(cat "$dir/opened")"
stop "${pids[-1]}"

step "kelvo FILE"
printf 'Kelvo\r\n' >"$dir/bytes.txt"
"$kelvo" "$dir/bytes.txt" &
pids+=($!)
main=$(wait_window "Kelvo" 20) || fail "no window titled Kelvo"
read -r _ _ _ h < <(geometry "$main")
top=$((h - 386))  # below the menu bar: the client area is 313 x 386
# "K" is 75: the first number cell of the upper grid shows text.
within 10 dark "$main" $((64 + 3)) $((top + 48 + 3)) 19 12 100 || fail "no number in the first cell"
echo "PASS"
