#!/usr/bin/env bash
# The desktop entries, the AppStream data and the MIME type pass their own
# validators: nothing worse than a hint.
#   validate.sh PACKAGING_DIR WORK_DIR
set -uo pipefail
source "$(dirname "$0")/common.sh"
data=$1 work=$2
rm -rf "$work"
mkdir -p "$work/mime/packages"

for entry in "$data"/*.desktop; do
  out=$(desktop-file-validate "$entry" 2>&1) || { echo "$out"; fail "desktop-file-validate $(basename "$entry")"; }
  ! grep -Eq "error:|warning:" <<<"$out" || { echo "$out"; fail "$(basename "$entry") has warnings"; }
  [ -n "$out" ] && echo "$out"
done

appstreamcli validate --no-net "$data/io.github.tavrin.Tavrin.metainfo.xml" || fail "appstreamcli validate"

# The type's glob and icon as shared-mime-info compiles them, and the entry
# that opens the type.
cp "$data/io.github.tavrin.Tavrin.mime.xml" "$work/mime/packages/io.github.tavrin.Tavrin.xml"
out=$(XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1)
[ -z "$out" ] || { echo "$out"; fail "update-mime-database complains"; }
grep -q ":application/x-tavrin:\*\.tvr$" "$work/mime/globs2" || fail "no *.tvr glob"
grep -qx "application/x-tavrin:application-x-tavrin" "$work/mime/icons" || fail "no icon for the type"
[ -f "$data/icons/application-x-tavrin.svg" ] || fail "no icon file for the type"
grep -qx "MimeType=application/x-tavrin;" "$data/io.github.tavrin.Tavrin.desktop" || fail "tavrin does not open the type"
grep -qx "Exec=tavrin %f" "$data/io.github.tavrin.Tavrin.desktop" || fail "tavrin is not started with the file"
grep -q ":application/x-tavrin-game:\*\.tvrgame$" "$work/mime/globs2" || fail "no *.tvrgame glob"
grep -qx "application/x-tavrin-game:application-x-tavrin-game" "$work/mime/icons" || fail "no icon for the game type"
[ -f "$data/icons/application-x-tavrin-game.svg" ] || fail "no icon file for the game type"
grep -qx "MimeType=application/x-tavrin-game;" "$data/io.github.tavrin.TavrinPlay.desktop" || fail "tavrin-play does not open games"
grep -qx "Exec=tavrin-play %f" "$data/io.github.tavrin.TavrinPlay.desktop" || fail "tavrin-play is not started with the file"
echo "PASS"
