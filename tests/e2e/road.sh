#!/usr/bin/env bash
# The typical road with the real tavrin and real X input: add three tasks,
# link start → A → B → C → joint by dragging joints onto tasks, fill A with
# VAR a, B with MOV a 4, C with DOT (10, 20) colour a through the palette and
# the dialogs, run with F5, and find the green point and the finish box.
#   road.sh TAVRIN
set -uo pipefail
source "$(dirname "$0")/x11.sh"

"$1" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

main=$(wait_window "Quobble【 Tavrin 】 - 無題.tvr" 20) || fail "no main window"
close_splash  # with a key; its timer would close it too

# Without a window manager the main window stands frameless at its own
# position; the canvas and the palette stand at fixed places inside it.
read -r mx my _ _ < <(geometry "$main")
ox=$((mx + 4)) oy=$((my + 82))  # the canvas's top-left corner
at() { echo $((ox + $1)) $((oy + $2)); }
layout() {
  [ "$(pixel root $((ox + 100)) $((oy + 40)))" = "239,239,239" ] &&
    [ "$(pixel root $((ox + 300)) $((oy + 200)))" = "255,255,255" ]
}
within 10 layout || fail "the start task is not at the canvas's top-left corner"
# Whether a box stands at the corner (its face, below the text): grey, or
# red when selected (命令の追加 selects the new task).
box_at_corner() {
  case "$(pixel root $((ox + 100)) $((oy + 40)))" in
    "239,239,239" | "255,0,0") return 0 ;;
    *) return 1 ;;
  esac
}

# Boxes in canvas pixels: with nothing selected a new task appears centred
# at the pointer, its joint a step below; a chain's open joint waits at the
# parking place.
corner="100 24" under="100 90" park="120 330"
drag $(at $corner) $(at 400 40)  # the start task moves away, its joint shows
drag $(at $corner) $(at $park)
for y in 110 180 250; do
  focus "$main"
  # The joint waiting at the parking place is selected: Ctrl+click takes it
  # out of the selection, and the pointer goes to the empty corner.
  xdotool mousemove $(at $park) keydown ctrl click 1 keyup ctrl mousemove $(at $corner)
  sleep 0.2
  box_at_corner && fail "the corner is not clear before 命令の追加"
  xdotool key shift+Insert  # 命令の追加
  within 5 box_at_corner || fail "no new task at the pointer"
  drag $(at $corner) $(at 400 $y)  # the new task
  drag $(at $park) $(at 400 $y)    # the chain's joint onto it
  [ $y -lt 250 ] && drag $(at $under) $(at $park)  # its own joint waits
done

# Chooses an instruction from palette button BUTTON (item ITEM) for the task
# whose box is centred at canvas (X, Y) and prints the dialog's id.
instruction() {
  local x=$1 y=$2 button=$3 item=$4 caption=$5 id
  click $(at "$x" "$y")
  # The arrow of each palette button opens its menu.
  opens_menu click $((mx + 41 + 45 * (button - 1))) $((my + 578)) || fail "palette button $button opened no menu"
  for ((k = 0; k < item; k++)); do xdotool key Down; done
  xdotool key Return
  id=$(wait_window "$caption" 10) || fail "dialog $caption did not open"
  wait_shown "$id" 5 || fail "dialog $caption never shows"
  echo "$id"
}
# Frame i of a dialog: its text box and its number option.
text_box() { click $(($2 + 70 + 137 * $1)) $(($3 + 40)); }
number_option() { click $(($2 + 25 + 137 * $1)) $(($3 + 75)); }
confirm() {
  xdotool key Return
  wait_gone "$1" 5 || fail "dialog $1 did not close"
}

step "A: VAR a"
dialog=$(instruction 400 110 2 1 "変数の準備") || exit 1
read -r dx dy _ _ < <(geometry "$dialog")
text_box 0 $dx $dy
xdotool type a
confirm "変数の準備"

step "B: MOV a 4"
dialog=$(instruction 400 180 2 2 "変数の値を変更") || exit 1
read -r dx dy _ _ < <(geometry "$dialog")
text_box 0 $dx $dy
xdotool type a
number_option 1 $dx $dy
text_box 1 $dx $dy
xdotool type 4
confirm "変数の値を変更"

step "C: DOT (10, 20) a"
dialog=$(instruction 400 250 9 2 "点の描画") || exit 1
read -r dx dy _ _ < <(geometry "$dialog")
number_option 0 $dx $dy
number_option 1 $dx $dy
text_box 0 $dx $dy
xdotool type 10
text_box 1 $dx $dy
xdotool type 20
text_box 2 $dx $dy
xdotool type a
confirm "点の描画"
[ -n "$(window_named "Quobble【 Tavrin 】 - 無題.tvr*")" ] || fail "the title shows no unsaved mark"

step "run"
focus "$main"
xdotool key F5
for ((i = 0; i < 100; i++)); do
  box=$(window_named "Tavrin")
  [ -n "$box" ] && break
  [ -n "$(window_named "実行時エラー")" ] && fail "the run stopped with a run-time error"
  sleep 0.1
done
[ -n "$box" ] || fail "no finish box"
run=$(window_named "実行画面") || true
[ -n "$run" ] || fail "the run window closed before the finish box"
read -r _ _ rw rh < <(geometry "$run")
# 640 x 480 for the screen, the control bar below it; on this screen,
# too small for the editor and the whole picture side by side, the ×1 view
# may shrink (never below half) to stand beside the editor.
[ "$rw" -le 640 ] && [ "$rw" -ge 320 ] && [ "$rh" -gt $((rw * 3 / 4)) ] || fail "run window is $rw x $rh"
# The finish box stands beside the picture; the dot at (10, 20) is green.
if [ "$rw" = 640 ]; then
  green() { [ "$(pixel "$run" 10 20)" = "0,255,0" ]; }
  within 5 green || fail "pixel (10, 20) is $(pixel "$run" 10 20), not green"
  for p in "9 20" "11 20" "10 19" "10 21"; do
    [ "$(pixel "$run" $p)" = "0,0,0" ] || fail "pixel ($p) is not black"
  done
else
  # Drawn smaller and smoothed: a greenish pixel near the scaled place.
  x=$((10 * rw / 640)) y=$((20 * rw / 640))
  greenish() {
    local dx dy r g b
    for dx in 0 1; do for dy in 0 1; do
      IFS=, read -r r g b <<<"$(pixel "$run" $((x + dx)) $((y + dy)))"
      [ "$g" -gt 30 ] && [ "$r" -lt 10 ] && [ "$b" -lt 10 ] && return 0
    done; done
    return 1
  }
  within 5 greenish || fail "no green near ($x, $y) of the shrunk picture"
  [ "$(pixel "$run" $((x + 6)) $((y + 6)))" = "0,0,0" ] || fail "the shrunk picture is not black around the dot"
fi
focus "$box"
xdotool key Return
wait_gone "実行画面" 5 || fail "the run window stays open after the finish box"
wait_gone "Tavrin" 2 || fail "the finish box stays open"
kill -0 $pid 2>/dev/null || fail "tavrin ended"
echo "PASS"
