# Helpers for driving the real programs on an X server without a window
# manager: windows stand where the program puts them, with no frame, and
# keys go to the window that holds the input focus. Sourced by the e2e tests.

# xwininfo prints window names in the locale's encoding.
export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy

# on_xvfb.sh hands over only once the server takes connections; a script
# started some other way says at once when there is no server to talk to.
if ! xwininfo -root >/dev/null 2>&1; then
  echo "FAIL: no X server answers at DISPLAY=${DISPLAY:-} (run the script through tests/e2e/on_xvfb.sh)" >&2
  exit 1
fi

fail() {
  echo "FAIL: $*" >&2
  import -window root "e2e_failure_$(basename "$0" .sh).png" 2>/dev/null &&
    echo "screen saved as $PWD/e2e_failure_$(basename "$0" .sh).png" >&2
  exit 1
}

step() { echo "-- $*"; }

# The id of the first window whose name is exactly NAME, or nothing. Qt's
# hidden 1 x 1 group leader carries the application's name; it is skipped.
window_named() {
  xwininfo -root -tree | grep -F "\"$1\":" | grep -v " 1x1+" | awk '{print $1; exit}'
}

# Waits up to SECONDS (default 10) for a window named NAME and prints its id.
wait_window() {
  local name=$1 seconds=${2:-10} id
  for ((i = 0; i < seconds * 10; i++)); do
    id=$(window_named "$name")
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Whether window ID is mapped: a window can stand in the tree before it shows.
shown() { xwininfo -id "$1" 2>/dev/null | grep "Map State: IsViewable" >/dev/null; }

# Waits up to SECONDS (default 10) for window ID to show.
wait_shown() { within "${2:-10}" shown "$1"; }

# The ids of the windows shown now, one a line, sorted.
shown_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# Whether a window shows now that was not among BEFORE (a list of ids).
shown_since() { [ -n "$(comm -13 <(printf '%s\n' "$1") <(shown_windows))" ]; }

# Runs COMMAND... (the key or the click that opens a menu) and waits up to
# 5 s for the menu: a window that was not shown before.
opens_menu() {
  local before
  before=$(shown_windows)
  "$@"
  within 5 shown_since "$before"
}

# Waits up to SECONDS for no window to be named NAME.
wait_gone() {
  local name=$1 seconds=${2:-10}
  for ((i = 0; i < seconds * 10; i++)); do
    [ -z "$(window_named "$name")" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to SECONDS for a window of exactly WIDTHxHEIGHT to exist (or, with
# "gone", to have gone).
wait_size() {
  local size=$1 seconds=$2 want=${3:-there}
  for ((i = 0; i < seconds * 10; i++)); do
    # grep reads to the end (no -q): with pipefail, an xwininfo cut off
    # early would make a window that is there look gone.
    if xwininfo -root -tree | grep " ${size}+" >/dev/null; then
      [ "$want" = there ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    sleep 0.1
  done
  return 1
}

# The id of the first window of exactly WIDTHxHEIGHT, or nothing.
window_sized() { xwininfo -root -tree | grep " $1+" | awk '{print $1; exit}'; }

# Closes tavrin's splash with a key once it shows, giving it the focus first
# (there is no window manager to do it).
close_splash() {
  local splash
  wait_size 486x169 10 || fail "no splash"
  splash=$(window_sized 486x169)
  wait_shown "$splash" 5 || fail "the splash never shows"
  focus "$splash"
  xdotool key space
  wait_size 486x169 6 gone || fail "the splash stays open"
}

# "r,g,b" of one pixel of a window (or "root"), read from the screen.
pixel() {
  import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -1 | sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# Window geometry as X Y WIDTH HEIGHT in screen coordinates.
geometry() {
  local which=(-id "$1")
  [ "$1" = root ] && which=(-root)
  timeout 5 xwininfo "${which[@]}" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                           /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# The pauses in click and drag pace the pointer as a hand would: they wait
# for nothing, but keep two clicks from reading as a double click and let a
# drag's steps arrive as separate moves.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.05
  xdotool click 1
  sleep 0.2
}

# Presses the left button at (X1, Y1), moves in steps to (X2, Y2), releases.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4
  xdotool mousemove "$x1" "$y1"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  for k in 1 2 3 4; do
    xdotool mousemove $((x1 + (x2 - x1) * k / 4)) $((y1 + (y2 - y1) * k / 4))
    sleep 0.05
  done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
}

# Gives the keyboard focus to a window (there is no window manager to do
# it) and returns once the server has moved it; keys sent after it follow
# the focus change in the window's queue.
focus() { xdotool windowfocus --sync "$1"; }

# The darkest red level in a rectangle of a window: text drawn there makes
# it low, an empty field leaves it high.
darkest() {
  import -window "$1" -crop "$4x$5+$2+$3" -depth 8 txt:- |
    sed -En 's/^[^(]*\(([0-9]+),.*/\1/p' | sort -n | head -1
}

# Retries a check for up to SECONDS: windows paint a moment after they map,
# and later still when the machine is busy.
within() {
  local seconds=$1
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# Whether process PID has ended (for `within SECONDS ended PID`).
ended() { ! kill -0 "$1" 2>/dev/null; }
# Whether the darkest level in a rectangle is below (or, with "-gt", above) a limit.
dark() { [ "$(darkest "$1" $2 $3 $4 $5)" -lt "$6" ]; }
light() { [ "$(darkest "$1" $2 $3 $4 $5)" -gt "$6" ]; }
