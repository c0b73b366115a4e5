#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
source "$(dirname "$0")/common.sh"
SECONDS_EACH="${1:-60}"
TARGETS=()
for target in "$ROOT"/fuzz/fuzz_*.cpp; do TARGETS+=("$(basename "$target" .cpp)"); done
TAVRIN_TARGETS="${TARGETS[*]}" build_tavrin "$ROOT/build-fuzz" -DTAVRIN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# No leak search: Qt keeps caches for the life of the process, and the runs
# keep their tables until the next input, which would make libFuzzer run
# every such input a second time looking for a leak.
export ASAN_OPTIONS="detect_leaks=0"
status=0
for target in "$ROOT"/fuzz/fuzz_*.cpp; do
  name="$(basename "$target" .cpp)"
  corpus="$ROOT/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$ROOT/fuzz/corpus/${name#fuzz_}"
  echo "== $name (${SECONDS_EACH}s)"
  if ! "$ROOT/build-fuzz/bin/$name" "$corpus" "$seeds" -max_total_time="$SECONDS_EACH" -timeout=10 -detect_leaks=0 \
       -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$ROOT/build-fuzz/" 2>&1 | tail -n 15; then
    status=1
  fi
done
exit $status
