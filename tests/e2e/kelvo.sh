#!/usr/bin/env bash
# kelvo opened on a Shift-JIS file shows its bytes, and ends itself (after
# its box) when the file is deleted.
#   kelvo.sh KELVO
set -uo pipefail
source "$(dirname "$0")/x11.sh"

dir=$(mktemp -d)
"$1" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$dir"' EXIT
printf 'Kelvo ｶﾀｶﾅ テスト\r\n' | iconv -f UTF-8 -t CP932 >"$dir/sjis.txt" || fail "iconv"

main=$(wait_window "Kelvo" 20) || fail "no window titled Kelvo"
read -r _ _ w h < <(geometry "$main")
top=$((h - 386))  # below the menu bar: the client area is 313 x 386
# The inside of cell k (from 0) of the upper grid's row at Y, without its frame.
cell() { echo $((64 + 3 + 24 * $1)) $((top + $2 + 3)) 19 12; }
lower() { cell "$1" 216; }
# Light once painted: no file, no text.
within 10 light "$main" $(cell 0 48) 200 || fail "a cell shows something before a file is open"

focus "$main"
opens_menu xdotool key alt+f || fail "alt+f opened no menu"
xdotool key o
dialog=$(wait_window "開く" 10) || fail "no open dialog titled 開く"
wait_shown "$dialog" 5 || fail "the open dialog never shows"
focus "$dialog"
xdotool type "$dir/sjis.txt"
xdotool key Return
wait_gone "開く" 10 || fail "the open dialog stays"
# "K" is 75 and the half-width "ｶ" a single byte, 182: both cells show text.
within 10 dark "$main" $(cell 0 48) 100 || fail "no number in the first cell"
dark "$main" $(lower 0) 100 || fail "no character in the first cell"
dark "$main" $(lower 6) 100 || fail "no character for byte 182"
light "$main" $(cell 0 $((48 + 16 * 3))) 200 || fail "row 4 shows bytes beyond the file's end"

rm "$dir/sjis.txt"
for ((i = 0; i < 50; i++)); do
  box=$(xwininfo -root -tree | grep -F '"Kelvo":' | grep -v " 1x1+" | grep -v " ${w}x${h}+" | awk '{print $1; exit}')
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no box when the file went"
focus "$box"
xdotool key Return
for ((i = 0; i < 50; i++)); do
  kill -0 $pid 2>/dev/null || { echo "PASS"; exit 0; }
  sleep 0.1
done
fail "kelvo still runs after its file went"
