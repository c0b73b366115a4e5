#!/usr/bin/env bash
# tavrin starts untitled with its splash centred on the screen; the splash
# closes itself after three seconds and the main window stays.
#   title.sh TAVRIN
set -uo pipefail
source "$(dirname "$0")/x11.sh"

"$1" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

wait_window "Quobble【 Tavrin 】 - 無題.tvr" 20 >/dev/null || fail "no window titled 'Quobble【 Tavrin 】 - 無題.tvr'"
read -r _ _ sw sh < <(geometry root)
wait_size 486x169 10 || fail "no splash"
splash=$(window_sized 486x169)
read -r x y _ _ < <(geometry "$splash")
dx=$((2 * x + 486 - sw)) dy=$((2 * y + 169 - sh))  # twice the offset from the centre
[ ${dx#-} -le 2 ] && [ ${dy#-} -le 2 ] || fail "splash at $x,$y is not centred"
wait_size 486x169 6 gone || fail "the splash stays open"
[ -n "$(window_named "Quobble【 Tavrin 】 - 無題.tvr")" ] || fail "the main window went with the splash"
kill -0 $pid 2>/dev/null || fail "tavrin ended"
echo "PASS"
