#!/usr/bin/env bash
# tavrin --sound opens the sound-effect maker alone: a preset pressed by the
# keyboard, then 保存 writes a 16-bit wave file under the name given, in
# Tavrin's folder for a bare name and in its own folder for a path; closing
# the window ends the program. An existing file is opened, and 保存 replaces
# it with the maker's kind of wave file without a question.
#   sound_maker.sh TAVRIN
set -uo pipefail
source "$(dirname "$0")/x11.sh"

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/tavrin" "$work/elsewhere"

# Saves with the keyboard (Alt+S) and waits for FILE.
save_as() {
  local window=$1 file=$2
  focus "$window"
  xdotool key --clearmodifiers alt+s
  within 10 test -s "$file" || fail "nothing saved as $file"
  soxi "$file" 2>/dev/null | grep -q "16-bit Signed Integer PCM" || fail "$file is no 16-bit wave"
}

step "a bare name goes into Tavrin's folder"
"$1" --folder "$work/tavrin" --sound hop.wav &
pid=$!
maker=$(wait_window "効果音メーカー" 20) || fail "no window titled 効果音メーカー"
wait_shown "$maker" || fail "the maker does not show"
save_as "$maker" "$work/tavrin/hop.wav"
focus "$maker"
xdotool key --clearmodifiers Escape
within 10 ended $pid || fail "closing the maker did not end tavrin"
pid=

step "an existing file is opened and saved over"
sox -n -r 44100 -c 2 -b 16 "$work/tavrin/ding.wav" synth 0.5 sine 880 2>/dev/null || fail "sox made no ding.wav"
"$1" --folder "$work/tavrin" --sound ding.wav &
pid=$!
maker=$(wait_window "効果音メーカー" 20) || fail "no window titled 効果音メーカー"
wait_shown "$maker" || fail "the maker does not show"
focus "$maker"
xdotool key --clearmodifiers alt+s
within 10 eval '[ "$(soxi -r "$work/tavrin/ding.wav")" = 22050 ]' || fail "ding.wav was not saved over"
[ "$(soxi -c "$work/tavrin/ding.wav")" = 1 ] || fail "ding.wav is not mono"
[ "$(soxi -s "$work/tavrin/ding.wav")" = 11025 ] || fail "ding.wav is not the half second it was"
focus "$maker"
xdotool key --clearmodifiers Escape
within 10 ended $pid || fail "closing the maker did not end tavrin"
pid=

step "a path goes into its own folder"
"$1" --folder "$work/tavrin" --sound "$work/elsewhere/zap" &
pid=$!
maker=$(wait_window "効果音メーカー" 20) || fail "no window titled 効果音メーカー"
wait_shown "$maker" || fail "the maker does not show"
save_as "$maker" "$work/elsewhere/zap.wav"
[ ! -e "$work/tavrin/zap.wav" ] || fail "the path was saved in Tavrin's folder"
echo "PASS"
