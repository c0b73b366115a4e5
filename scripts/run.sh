#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tavrin ("scripts/run.sh kelvo" starts Kelvo).
set -euo pipefail
source "$(dirname "$0")/common.sh"
build_tavrin "$ROOT/build"
case "${1:-tavrin}" in
  kelvo)  exec "$ROOT/build/bin/kelvo" ;;
  tavrin) exec "$ROOT/build/bin/tavrin" ;;
  *) echo "usage: scripts/run.sh [tavrin|kelvo]" >&2; exit 2 ;;
esac
