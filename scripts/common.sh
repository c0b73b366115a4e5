# Shared by run.sh and test.sh: install what is missing, then configure and build.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# build_tavrin BUILD_DIR [extra cmake args...]; TAVRIN_TARGETS limits what is built.
build_tavrin() {
  local dir="$1"; shift
  "$ROOT/scripts/deps.sh"
  local gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$dir" "${gen[@]}" "$@"
  else
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  fi
  local targets=()
  [ -n "${TAVRIN_TARGETS:-}" ] && targets=(--target $TAVRIN_TARGETS)
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}
