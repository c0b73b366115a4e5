#!/usr/bin/env bash
# tavrin --paint FILE.bmp: the painter alone on a file that is not there
# yet; a stroke drawn with the mouse, saved with Ctrl+S as a 24-bit bitmap;
# Ctrl+W closes a saved picture at once and asks about a changed one.
#   painter.sh TAVRIN
set -uo pipefail
source "$(dirname "$0")/x11.sh"
tavrin=$1

dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$dir"' EXIT

step "tavrin --paint on a new file"
"$tavrin" --folder "$dir" --paint "$dir/hero.bmp" &
pid=$!
main=$(wait_window "hero.bmp - ビットマップエディタ" 20) || fail "no painter window titled with the file"
read -r x y w h < <(geometry "$main")

step "a stroke across the canvas, saved"
drag $((x + w / 2 - 120)) $((y + h / 2 - 120)) $((x + w / 2 + 120)) $((y + h / 2 + 120))
wait_window "hero.bmp* - ビットマップエディタ" 10 >/dev/null || fail "the stroke did not mark the picture changed"
focus "$main"
xdotool key ctrl+s
wait_window "hero.bmp - ビットマップエディタ" 10 >/dev/null || fail "saving did not mark the picture saved"
[ -f "$dir/hero.bmp" ] || fail "no hero.bmp"
bits=$(od -An -tu2 -j28 -N2 "$dir/hero.bmp" | tr -d ' ')
width=$(od -An -td4 -j18 -N4 "$dir/hero.bmp" | tr -d ' ')
[ "$bits" = 24 ] && [ "$width" = 48 ] || fail "not a 48-pixel-wide 24-bit bitmap: $width pixels, $bits bits"
[ "$(convert "$dir/hero.bmp" -format '%[max]' info:)" != 0 ] || fail "the saved picture is all black"
[ -z "$(ls -A "$dir" | grep -v '^hero.bmp$')" ] || fail "the save left other files: $(ls -A "$dir")"

step "Ctrl+W on a changed picture asks first"
drag $((x + w / 2 + 100)) $((y + h / 2 - 100)) $((x + w / 2 - 100)) $((y + h / 2 + 100))
focus "$main"
xdotool key ctrl+w
question=$(wait_window "ビットマップエディタ" 10) || fail "no save question"
focus "$question"
xdotool key Escape
wait_gone "ビットマップエディタ" 10 || fail "the question stays open"
shown "$main" || fail "キャンセル closed the painter"
focus "$main"
xdotool key ctrl+s ctrl+w
within 10 ended "$pid" || fail "the saved painter did not close"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "tavrin --paint ended with status $status"
echo "PASS"
