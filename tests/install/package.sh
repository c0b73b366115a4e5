#!/usr/bin/env bash
# The Debian package, in three steps that share WORK_DIR:
#   package.sh build  BUILD_DIR SOURCE_DIR WORK_DIR   cpack -G DEB, its Depends
#   package.sh run    BUILD_DIR SOURCE_DIR WORK_DIR   unpacked with dpkg -x, the
#                                                     installed tavrin-run runs
#                                                     each installed sample
#   package.sh lintian BUILD_DIR SOURCE_DIR WORK_DIR  no error from lintian
set -uo pipefail
source "$(dirname "$0")/common.sh"
step=$1 build=$2 source=$3 work=$4

deb() {
  local found=("$work"/out/tavrin_*.deb)
  [ -f "${found[0]}" ] || fail "no package in $work/out"
  echo "${found[0]}"
}

case "$step" in
build)
  rm -rf "$work"
  mkdir -p "$work"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
  package=$(deb)
  depends=$(dpkg-deb -f "$package" Depends)
  echo "Depends: $depends"
  # What the programs load at run time, and what dpkg-shlibdeps found.
  for p in fonts-ipafont-gothic qt6-translations-l10n libqt6svg6 qt6-qpa-plugins libqt6widgets6 libsdl2-mixer-2.0-0 libzip4; do
    grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "$p is not among the dependencies"
  done
  diff -u <(expected_files "$source") <(dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' |
    sed 's|^\./||' | LC_ALL=C sort) || fail "the package's files differ"
  ;;
run)
  package=$(deb)
  rm -rf "$work/root" "$work/folder"
  dpkg -x "$package" "$work/root" || fail "dpkg -x"
  samples="$work/root/usr/share/tavrin/samples"
  ran=0
  # The samples the gallery lists (a chained second file is no sample by itself).
  for name in $(cut -f1 "$samples/samples.txt"); do
    sample="$samples/$name"
    [ -f "$sample" ] || fail "$name is listed but not installed"
    # Samples are read-only; a run works on a copy in a folder of its own.
    rm -rf "$work/folder"
    cp -r "$samples" "$work/folder"
    output=$(with_own_home "$work" "$work/root/usr/bin/tavrin-run" --virtual-time --max-tasks 100000 \
      --folder "$work/folder" "$work/folder/$name" 2>"$work/stderr")
    status=$?
    [ $status -eq 0 ] || { cat "$work/stderr"; fail "$name: tavrin-run exited with $status"; }
    grep -qx "box: Tavrin: 終了しました" <<<"$output" || fail "$name: no finish message"
    ! grep -q "box: 実行時エラー" <<<"$output" || fail "$name: a run-time error"
    ran=$((ran + 1))
  done
  [ $ran -gt 0 ] || fail "no sample installed"
  echo "ran $ran samples"
  ;;
lintian)
  lintian --fail-on error --no-tag-display-limit "$(deb)" || fail "lintian reports an error"
  ;;
*)
  fail "unknown step $step"
  ;;
esac
echo "PASS"
