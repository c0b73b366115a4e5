#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
#   scripts/test.sh             the normal build in build/
#   scripts/test.sh --sanitize  the whole suite under AddressSanitizer and
#                               UndefinedBehaviorSanitizer, in build-sanitize/
set -euo pipefail
source "$(dirname "$0")/common.sh"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
if [ "${1:-}" = "--sanitize" ]; then
  build_tavrin "$ROOT/build-sanitize" -DTAVRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$ROOT/scripts/asan.supp"
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  ctest --test-dir "$ROOT/build-sanitize" --output-on-failure -j "$(nproc)" --timeout 600
else
  build_tavrin "$ROOT/build" -DTAVRIN_WERROR=ON
  ctest --test-dir "$ROOT/build" --output-on-failure -j "$(nproc)" --timeout 600
fi
