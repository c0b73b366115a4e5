#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/common.sh"
build_tavrin "$ROOT/build"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$ROOT/build" --output-on-failure -j "$(nproc)"
