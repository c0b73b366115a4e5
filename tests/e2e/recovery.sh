#!/usr/bin/env bash
# The recovery copy with the real tavrin: an unsaved program is copied
# before a run; an editor killed outright leaves the copy, the next one
# offers it, Return restores it as an unsaved untitled program, and a clean exit
# takes the copy away.
#   recovery.sh TAVRIN
set -uo pipefail
source "$(dirname "$0")/x11.sh"
tavrin=$1

dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$dir"' EXIT
# The per-user data folder of this test alone.
export XDG_DATA_HOME="$dir/data" HOME="$dir/home"
mkdir -p "$HOME"
copies="$XDG_DATA_HOME/tavrin/recovery"
untitled="Quobble【 Tavrin 】 - 無題.tvr"

step "an unsaved program is copied before a run"
"$tavrin" &
pid=$!
main=$(wait_window "$untitled" 20) || fail "no main window"
close_splash
focus "$main"
xdotool key shift+Insert  # 命令の追加: now unsaved; the keys are taken in order
xdotool key F5
wait_window "Tavrin" 10 >/dev/null || fail "no finish box"
[ -f "$copies/editor-1.tvr" ] || fail "no recovery copy in $copies"
[ -f "$copies/editor-1.lock" ] || fail "no lock beside the copy"
# grep reads to the end (no -q): a writer cut off early fails the pipeline under pipefail.
iconv -f CP932 -t UTF-8 "$copies/editor-1.tvr" | grep "NOP：何もしない" >/dev/null || fail "the copy lacks the new task"

step "killed outright"
kill -9 $pid
wait $pid 2>/dev/null
[ -f "$copies/editor-1.tvr" ] || fail "the copy went with the killed editor"

step "the next editor offers the copy"
"$tavrin" &
pid=$!
main=$(wait_window "$untitled" 20) || fail "no main window"
question=$(wait_window "Tavrin" 10) || fail "no offer of the copy"
focus "$question"
xdotool key Return  # 復元する is the default: a reflex restores
wait_gone "Tavrin" 5 || fail "the offer stays open"
[ -f "$copies/editor-1.tvr" ] || fail "the restored program lost its copy"
close_splash 2>/dev/null || true

step "the restored program is unsaved: Exit asks"
focus "$main"
opens_menu xdotool key alt+f || fail "alt+f opened no menu"
xdotool key x
question=$(wait_window "Tavrin" 10) || fail "Exit asked nothing about the restored program"
focus "$question"
xdotool key alt+n  # いいえ
within 10 ended $pid || fail "tavrin did not end"
wait $pid
status=$?
pid=
[ $status -eq 0 ] || fail "tavrin ended with status $status"
[ -z "$(ls -A "$copies")" ] || fail "a clean exit left $(ls "$copies")"
echo "PASS"
