#!/usr/bin/env bash
# How fast each fuzz target runs inputs, fuzzing as CI does: for a while,
# from the seed corpus copied to a temporary folder, with a fixed seed. It
# reports inputs per second of wall-clock time (libFuzzer's figure) and per
# second of the CPU time the process used, which other load on the machine
# disturbs much less. The rate falls as the corpus grows, so a rate over the
# first inputs only would flatter a target.
#   bench/fuzz_rates.sh BIN_DIR [SECONDS_PER_TARGET]   (default 60)
# BIN_DIR holds the targets of a fuzz build (scripts/fuzz.sh makes build-fuzz/bin).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="$(cd "$1" && pwd)"
SECONDS_EACH="${2:-60}"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
printf '%-18s %8s %14s %12s\n' target inputs "exec/s (wall)" "exec/CPU-s"
for seeds in "$ROOT"/fuzz/corpus/*/; do
  name="fuzz_$(basename "$seeds")"
  [ -x "$BIN/$name" ] || continue
  work="$(mktemp -d)"
  cp -r "$seeds." "$work/"
  started="$(date +%s.%N)"
  out="$( (cd "$work" && "$BIN/$name" "$work" -seed=1 -max_total_time="$SECONDS_EACH" -timeout=10 -detect_leaks=0 \
           -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/" 2>&1; times) )"
  wall_seconds="$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')"
  rm -rf "$work"
  done_inputs="$(echo "$out" | awk '/number_of_executed_units/ {print $2}')"
  # The last line of `times` holds the children's user and system time, e.g. "0m5.120s 0m0.310s".
  cpu="$(echo "$out" | tail -n 1 | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); print u[1] * 60 + u[2] + s[1] * 60 + s[2] }')"
  printf '%-18s %8s %14.0f %12.0f\n' "$name" "$done_inputs" \
    "$(awk -v n="$done_inputs" -v t="$wall_seconds" 'BEGIN { print n / t }')" \
    "$(awk -v n="$done_inputs" -v c="$cpu" 'BEGIN { print n / c }')"
done
