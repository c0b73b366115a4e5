#!/usr/bin/env bash
# Runs a command in a session of its own: its own X server and its own home.
# Xvfb picks a free display itself and names it only once it takes
# connections, so nothing starts before the server is there and two test
# runs at once never share a server; the server does not reset when its
# last client goes, so a script may end one program and start the next.
# The home and the per-user folders (settings, recovery copies) are a fresh
# temporary folder, removed at the end: no run finds what an earlier one
# left, and nothing is written to the user's own.
#   on_xvfb.sh COMMAND [ARGS...]
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: on_xvfb.sh COMMAND [ARGS...]" >&2; exit 2; }

session=$(mktemp -d)
server=
trap '[ -n "$server" ] && { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }; rm -rf "$session"' EXIT
export HOME="$session/home" XDG_CONFIG_HOME="$session/config" XDG_DATA_HOME="$session/data"
export XDG_CACHE_HOME="$session/cache" XDG_RUNTIME_DIR="$session/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>"$session/xvfb.log")
server=$!
# The display number comes when the server is ready; nothing comes (the
# pipe closes) when it could not start.
if ! read -r -t 30 number <&3 || [ -z "$number" ]; then
  echo "on_xvfb.sh: Xvfb did not start:" >&2
  cat "$session/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY WAYLAND_DISPLAY
"$@"
