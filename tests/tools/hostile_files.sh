#!/usr/bin/env bash
# tavrin-run against hostile paths, all inside a temporary folder of its own:
# a FIFO, a socket-less folder, a file given as the folder, --save onto a
# FIFO, over a file with its permissions, over a read-only file and through
# a link; and no word about a missing runtime folder.
#   hostile_files.sh TAVRIN_RUN PROGRAM.tvr
set -uo pipefail
run=$1
program=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
cp "$program" "$dir/p.tvr"
cd "$dir"

# Each refusal must come at once (a FIFO must not block) with status 2 and
# a message that says what is wrong.
refused() {  # expected-words args...
  local words=$1
  shift
  local err status
  err=$(timeout 10 "$run" --virtual-time "$@" 2>&1 >/dev/null)
  status=$?
  [ $status -eq 2 ] || fail "$* ended with $status, not 2: $err"
  grep -F -- "$words" <<<"$err" >/dev/null || fail "$*: '$err' does not say '$words'"
}
mkfifo fifo.tvr
mkdir folder.tvr
refused "not a program file" fifo.tvr
refused "not a program file" folder.tvr
refused "no such program file" missing.tvr
refused "not a folder" --folder p.tvr p.tvr

# --save onto a FIFO leaves the FIFO and says so.
refused "保存に失敗しました" --save fifo.tvr p.tvr
[ -p fifo.tvr ] || fail "the FIFO was replaced"
refused "保存に失敗しました" --save folder.tvr p.tvr
[ -d folder.tvr ] || fail "the folder was replaced"
refused "保存に失敗しました" --screen fifo.tvr p.tvr
[ -p fifo.tvr ] || fail "the FIFO was replaced by the screen"

# Over an existing file: its permissions stay.
echo old >kept.tvr
chmod 640 kept.tvr
timeout 10 "$run" --virtual-time --save kept.tvr p.tvr >/dev/null || fail "--save over a file failed"
[ "$(stat -c %a kept.tvr)" = 640 ] || fail "permissions became $(stat -c %a kept.tvr)"
cmp -s kept.tvr p.tvr || fail "the saved program differs"

# A read-only file is refused and stays as it was.
echo old >readonly.tvr
chmod 444 readonly.tvr
refused "読み取り専用" --save readonly.tvr p.tvr
[ "$(cat readonly.tvr)" = old ] || fail "the read-only file changed"
[ "$(stat -c %a readonly.tvr)" = 444 ] || fail "the read-only file's permissions changed"

# Through a link: the target is written, the link stays.
echo old >target.tvr
ln -s target.tvr link.tvr
timeout 10 "$run" --virtual-time --save link.tvr p.tvr >/dev/null || fail "--save through a link failed"
[ -L link.tvr ] || fail "the link was replaced"
cmp -s target.tvr p.tvr || fail "the link's target was not written"

# No runtime folder: nothing said, nothing left in the temporary folder.
mkdir tmp
err=$(env -u XDG_RUNTIME_DIR TMPDIR="$dir/tmp" timeout 10 "$run" --virtual-time p.tvr 2>&1 >/dev/null)
[ -z "$err" ] || fail "tavrin-run said: $err"
[ -z "$(ls -A tmp)" ] || fail "tavrin-run left $(ls -A tmp)"
ls -A | grep -F .tavrin- >/dev/null && fail "a temporary file was left: $(ls -A)"
echo PASS
