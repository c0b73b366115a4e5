#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR lays out exactly the expected files
# (nothing from the tests), and the installed tavrin,
# seeing ../share/tavrin beside its folder, makes the user's own Tavrin folder
# in the documents folder on its first start.
#   install.sh BUILD_DIR SOURCE_DIR WORK_DIR VERSION
set -uo pipefail
source "$(dirname "$0")/common.sh"
build=$1 source=$2 work=$3 version=$4
rm -rf "$work"
mkdir -p "$work"

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; }
diff -u <(expected_files "$source") <(files_under "$work/root") || fail "the installed files differ"
[ -z "$(find "$work/root" -perm /6000)" ] || fail "a set-id file"

bin="$work/root/usr/bin"
# Help and version need no display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/tavrin" --version)" = "tavrin $version" ] || fail "tavrin --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/kelvo" --version)" = "kelvo $version" ] || fail "kelvo --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/tavrin-play" --version)" = "tavrin-play $version" ] || fail "tavrin-play --version"
env -u DISPLAY "$bin/tavrin" --help | grep -- "--folder <DIR>" >/dev/null || fail "tavrin --help"

# The first start makes the user's folder.
with_own_home "$work" "$bin/tavrin" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
for ((i = 0; i < 200; i++)); do
  [ -d "$work/home/Documents/Tavrin" ] && break
  kill -0 $pid 2>/dev/null || fail "the installed tavrin ended"
  sleep 0.1
done
[ -d "$work/home/Documents/Tavrin" ] || fail "no Tavrin folder in the documents folder"
echo "PASS"
