#!/usr/bin/env bash
# Takes the screenshots of docs/guide.md from the real tavrin on a virtual X
# server: builds the first program of the guide with the mouse and the keys,
# runs it, then opens and runs a sample. Writes the PNGs into docs/images/.
#   docs/make_screenshots.sh [--check] [TAVRIN]     (default: build/bin/tavrin)
# With --check it only builds and runs the first program, its pictures in a
# temporary folder: the test that the guide's first steps still work.
# Needs Xvfb, xdotool, xwininfo and ImageMagick (scripts/deps.sh).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${TAVRIN_SCREENSHOTS_INNER:-}" ]; then
  export TAVRIN_SCREENSHOTS_INNER=1
  exec "$ROOT/tests/e2e/on_xvfb.sh" "$0" "$@"
fi
source "$ROOT/tests/e2e/x11.sh"
CHECK=
[ "${1:-}" = --check ] && { CHECK=1; shift; }
TAVRIN="$(realpath "${1:-$ROOT/build/bin/tavrin}")"
IMAGES="$ROOT/docs/images"
[ -n "$CHECK" ] && IMAGES="$(mktemp -d)"
mkdir -p "$IMAGES"

# Tavrin's own folder is the one that holds the program: a copy of it in a
# fresh folder, with the samples beside it as the gallery would put them
# and the starter library where the build puts it.
WORK="$(mktemp -d)"
cp "$TAVRIN" "$WORK/tavrin"
cp "$ROOT"/samples/* "$WORK/"
cp -r "$ROOT/library" "$WORK/library"
cd "$WORK"
./tavrin &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$WORK"; [ -n "$CHECK" ] && rm -rf "$IMAGES"' EXIT

shot() {  # shot NAME WIDTH HEIGHT [X Y]: a part of the screen
  sleep 0.4  # the last change painted: nothing to wait for but the time a paint takes
  import -window root -crop "$2x$3+${4:-0}+${5:-0}" +repage "$IMAGES/$1.png"
  echo "-- $1.png"
}

main=$(wait_window "Quobble【 Tavrin 】 - 無題.tvr" 20) || fail "no main window"
close_splash
read -r mx my mw mh < <(geometry "$main")
ox=$((mx + 4)) oy=$((my + 82))  # the canvas's top-left corner
at() { echo $((ox + $1)) $((oy + $2)); }
# Drags the box under canvas point (X, Y), whose top-left corner stands at
# (FROM_LEFT, FROM_TOP) (default the canvas's corner), so that its corner
# lands on canvas point (LEFT, TOP); the box keeps its offset to the pointer.
place() { drag $(at "$1" "$2") $(at $(($3 + $1 - ${5:-0})) $(($4 + $2 - ${6:-0}))); }
# Opens the menu of palette button BUTTON (0 to 11) and chooses its item
# ITEM (from 1): the task's dialog, named TITLE, in $dialog at dx dy dw dh.
palette_button() { opens_menu click $((mx + 41 + 45 * $1)) $((my + 578)); }
choose() {
  for ((i = 0; i < $1; i++)); do xdotool key Down; done
  xdotool key Return
  dialog=$(wait_window "$2" 10) || fail "no dialog $2"
  wait_shown "$dialog" 5 || fail "the dialog $2 never shows"
  read -r dx dy dw dh < <(geometry "$dialog")
}
# KEYS in WINDOW open 名前を付けて保存, where NAME is typed: the file
# appears in Tavrin's folder.
save_as() {
  focus "$1"
  xdotool key "$2"
  local file_dialog
  file_dialog=$(wait_window "名前を付けて保存" 10) || fail "no save dialog for $3"
  wait_shown "$file_dialog" 5 || fail "the save dialog for $3 never shows"
  focus "$file_dialog"
  xdotool type "$3"
  xdotool key Return
  within 10 test -f "$WORK/$3" || fail "$3 was not written"
}
# The two coordinate frames at the top of a dialog: numbers X and Y.
position() {
  click $((dx + 27)) $((dy + 75))
  click $((dx + 75)) $((dy + 41))
  xdotool type "$1"
  click $((dx + 156)) $((dy + 75))
  click $((dx + 210)) $((dy + 41))
  xdotool type "$2"
}

# 1. The start task and its joint.
place 100 24 20 20
place 10 10 20 230
shot 01_start "$mw" "$mh"

# 2. A new instruction: with nothing selected (Ctrl+click takes the joint
# out of the selection) a task appears at the pointer, its joint under it.
focus "$main"
xdotool mousemove $(at 30 240) keydown ctrl click 1 keyup ctrl mousemove $(at 400 130)
sleep 0.2
xdotool key shift+Insert  # the task's corner at (291, 105), its joint's at (291, 170)
shot 02_add "$mw" "$mh"

# 3. Laid out and linked: the start task's joint dropped on the new task.
place 400 130 20 90 291 105
place 400 195 20 160 291 170
place 40 240 20 90 20 230
click $(at 400 300)
shot 03_linked "$mw" "$mh"

# 4. The palette of the selected task, its output button opened.
click $(at 60 110)
palette_button 7 || fail "the output button opened no menu"
xdotool key Down Down
shot 04_palette "$mw" $((mh + 45))
choose 0 "画面出力"

# 5. The dialog, filled in: position, a string, its size and colour.
position 120 300
click $((dx + 27)) $((dy + 194))
click $((dx + 75)) $((dy + 144))
xdotool type --delay 80 'こんにちは、Tavrin'
click $((dx + 210)) $((dy + 145))
for i in $(seq 13); do xdotool key Down; done  # 36
xdotool key Return
click $((dx + 345)) $((dy + 145))
for i in $(seq 6); do xdotool key Down; done  # 黄色
xdotool key Return
shot 05_dialog "$dw" "$dh" "$dx" "$dy"

# 6. OK writes the task's text.
xdotool key Return
wait_gone "画面出力" 5 || fail "the dialog stays open"
click $(at 400 300)
shot 06_task "$mw" "$mh"

# 15, 16. A picture for the program: a task after the text, PUT chosen from the
# image button, and 作成 opens the painter on a new picture.
click $(at 60 110)
focus "$main"
xdotool key Insert
palette_button 9 || fail "the image button opened no menu"
choose 2 "画像表示"
position 296 200
click $((dx + 75)) $((dy + 217))
size=$(wait_window "新しい画像" 10) || fail "作成 asked no size"
wait_shown "$size" 5 || fail "the size question never shows"
focus "$size"
xdotool key Return
painter=$(wait_window "無題 - ビットマップエディタ" 10) || fail "no painter"
wait_shown "$painter" 5 || fail "the painter never shows"
read -r px py pw ph < <(geometry "$painter")
# The painter's tools at its left, the colours above; the 48 x 48 canvas
# at 8 times, its cell (0, 0) at (242, 106) of the window.
cell() { echo $((px + 246 + 8 * $1)) $((py + 110 + 8 * $2)); }
tool() { click $((px + 53)) $((py + $1)); }
colour() { click $((px + 15 + 53 * $1)) $((py + 38)); }
colour 6
tool 204  # 楕円（塗り）
drag $(cell 3 3) $(cell 44 44)
colour 0
tool 160  # 四角形（塗り）
drag $(cell 16 15) $(cell 19 21)
drag $(cell 28 15) $(cell 31 21)
tool 116  # 直線
drag $(cell 17 32) $(cell 30 32)
drag $(cell 13 28) $(cell 17 32)
drag $(cell 30 32) $(cell 34 28)
shot 15_painter "$pw" "$ph" "$px" "$py"

# Saved as face.bmp in Tavrin's folder; closing the painter puts the name
# into the dialog's file list.
save_as "$painter" ctrl+s face.bmp
painter=$(wait_window "face.bmp - ビットマップエディタ" 10) || fail "the painter does not name face.bmp"
focus "$painter"
xdotool key ctrl+w
wait_gone "face.bmp - ビットマップエディタ" 5 || fail "the painter stays open"
shot 16_put_made "$dw" "$dh" "$dx" "$dy"
focus "$dialog"
xdotool key Return
wait_gone "画像表示" 5 || fail "the PUT dialog stays open"

# 13. A sound after the picture: SND from the sound button, its 作成 opens
# the sound-effect maker.
focus "$main"
xdotool key Insert
sleep 0.3
palette_button 11 || fail "the sound button opened no menu"
choose 3 "効果音再生"
click $((dx + 75)) $((dy + 115))
maker=$(wait_window "効果音メーカー" 10) || fail "作成 opened no sound-effect maker"
wait_shown "$maker" 5 || fail "the sound-effect maker never shows"
read -r kx ky kw kh < <(geometry "$maker")
click $((kx + 75)) $((ky + 86))  # コイン
click $((kx + 296)) $((ky + 467))
xdotool key ctrl+a
xdotool type hello.wav
shot 13_sound_maker "$kw" $((kh - 46)) "$kx" "$ky"  # not the temporary folder below
xdotool key alt+s  # 保存 closes the maker and chooses the file
wait_gone "効果音メーカー" 5 || fail "the sound-effect maker stays open after 保存"
[ -f "$WORK/hello.wav" ] || fail "hello.wav was not written"
focus "$dialog"
xdotool key Return
wait_gone "効果音再生" 5 || fail "the SND dialog stays open"

# 7. Saved as hello.tvr and run with F5.
save_as "$main" F12 hello.tvr
main=$(wait_window "Quobble【 Tavrin 】 - $WORK/hello.tvr" 10) || fail "the editor does not name hello.tvr"
focus "$main"
xdotool key F5
box=$(wait_window "Tavrin" 10) || fail "no finish box"
run=$(window_named "実行画面")
read -r rx ry rw rh < <(geometry "$run")
shot 07_run "$rw" "$rh" "$rx" "$ry"
focus "$box"
xdotool key Return
wait_gone "実行画面" 5 || fail "the run window stays open"
if [ -n "$CHECK" ]; then
  # The program holds the three tasks as the guide shows them, the face is
  # yellow between its eyes and its mouth, the sound a 16-bit wave.
  program=$(iconv -f CP932 -t UTF-8 "$WORK/hello.tvr") || fail "hello.tvr is not Shift_JIS"
  for text in 'POS：座標 ( 120 , 300 ) に文字列 [ "こんにちは、Tavrin" ]' \
    'PUT：座標 ( 296 , 200 ) に、画像 [ face.bmp ] を [ COPY ] 表示する' \
    'SND：サウンドファイルの [ hello.wav ] を再生する'; do
    grep -qF "$text" <<<"$program" || fail "hello.tvr lacks: $text"
  done
  [ "$(convert "$WORK/face.bmp" -format "%wx%h %[pixel:p{24,24}]" info:)" = "48x48 srgb(255,255,0)" ] ||
    fail "face.bmp is not the yellow face: $(convert "$WORK/face.bmp" -format '%wx%h %[pixel:p{24,24}]' info:)"
  [ "$(od -An -tu2 -j34 -N2 "$WORK/hello.wav" | tr -d ' ')" = 16 ] || fail "hello.wav is not a 16-bit wave"
  echo "PASS"
  exit 0
fi

# 8. A sample opened in the editor.
focus "$main"
xdotool key F1
file_dialog=$(wait_window "開く" 10) || fail "no open dialog"
wait_shown "$file_dialog" 5 || fail "the open dialog never shows"
focus "$file_dialog"
xdotool type omikuji1.tvr
xdotool key Return
question=$(wait_window "Tavrin" 5) || fail "no question before opening"
focus "$question"
xdotool key y
main=$(wait_window "Quobble【 Tavrin 】 - $WORK/omikuji1.tvr" 10) || fail "the sample did not open"
click $(at 560 380)
shot 08_sample "$mw" "$mh"

# 9. The sample runs: its title screen waits for Enter. Without a window
# manager the release of the Enter that closed the file dialog reached no
# window of Tavrin, so Enter first goes down and up once more.
focus "$main"
xdotool key Return
xdotool key F5
run=$(wait_window "実行画面" 10) || fail "no run window"
sleep 1
read -r rx ry rw rh < <(geometry "$run")
shot 09_omikuji "$rw" "$rh" "$rx" "$ry"
# Enter draws the lot; the second file shows it in a box, then the finish box.
focus "$run"
xdotool keydown Return
sleep 0.1
xdotool keyup Return
for ((i = 0; i < 100; i++)); do
  [ -n "$(window_named "実行時エラー")" ] && fail "the sample stopped with a run-time error"
  [ -z "$(window_named "実行画面")" ] && break
  box=$(window_named "Tavrin")
  [ -n "$box" ] && { focus "$box"; xdotool key Return; }
  sleep 0.1
done
wait_gone "実行画面" 1 || fail "the run window stays open"

# 10. After the run the panels keep the variables and the data store.
shot 10_panels "$mw" "$mh"

# 14. ツール → 素材ライブラリ.
focus "$main"
xdotool key --clearmodifiers alt+t l
library=$(wait_window "素材ライブラリ" 10) || fail "no starter library"
wait_shown "$library" 5 || fail "the starter library never shows"
read -r lx ly lw lh < <(geometry "$library")
shot 14_library "$lw" "$lh" "$lx" "$ly"
focus "$library"
xdotool key Escape
wait_gone "素材ライブラリ" 5 || fail "the starter library stays open"

# 11. A game paused: the paused task in view beside the run window, the
# variables that changed marked.
focus "$main"
xdotool key F1
file_dialog=$(wait_window "開く" 10) || fail "no open dialog"
wait_shown "$file_dialog" 5 || fail "the open dialog never shows"
focus "$file_dialog"
xdotool type catch.tvr
xdotool key Return
if question=$(wait_window "Tavrin" 3); then
  focus "$question"
  xdotool key y
fi
main=$(wait_window "Quobble【 Tavrin 】 - $WORK/catch.tvr" 10) || fail "catch.tvr did not open"
# A narrower editor leaves room for the run window at its right.
xdotool windowsize "$main" 600 560
sleep 0.5
read -r mx my mw mh < <(geometry "$main")
focus "$main"
xdotool key Return
xdotool key F5
run=$(wait_window "実行画面" 10) || fail "no run window"
sleep 1.5
focus "$run"
xdotool key F8
wait_window "実行画面（一時停止中）" 5 >/dev/null || fail "the run did not pause"
read -r rx ry rw rh < <(geometry "$run")
both_w=$((rx + rw > mx + mw ? rx + rw : mx + mw))
both_h=$((ry + rh > my + mh ? ry + rh : my + mh))
shot 11_paused "$both_w" "$both_h"

# 12. Five tasks back: the title counts them, the picture and the values
# are those of that moment.
for ((i = 0; i < 5; i++)); do xdotool key shift+F10; sleep 0.1; done
wait_window "実行画面（5 タスク前）" 5 >/dev/null || fail "the run did not step back"
shot 12_back "$both_w" "$both_h"
xdotool key Escape
for ((i = 0; i < 50; i++)); do
  [ -z "$(window_named "実行画面")" ] && break
  box=$(window_named "Tavrin")
  [ -n "$box" ] && { focus "$box"; xdotool key Return; }
  sleep 0.1
done

echo "PASS"
