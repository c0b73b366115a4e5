#!/usr/bin/env bash
# Draws the bitmaps and synthesises the wave files of the sample programs
# with ImageMagick and SoX. The output is the same byte for byte on every
# run (no dither, SoX's fixed random numbers), so the committed files can be
# checked against it.
#   scripts/make_sample_media.sh [DIR]     (default: samples/)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/samples}"
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
source "$ROOT/scripts/media.sh"

# ---- Bitmaps: Windows bitmaps ----
# The background: a sky with a sun and clouds over green hills. Its large
# even areas keep it small as 256 colours, run-length encoded.
palette_bmp "$OUT/sky.bmp" -size 640x480 gradient:'#5aa0f0-#d8ecff' \
  -fill '#fff27a' -stroke '#ffd23c' -strokewidth 4 -draw 'circle 540,80 540,130' \
  -stroke none -fill white \
  -draw 'ellipse 120,90 60,24 0,360' -draw 'ellipse 170,80 50,30 0,360' -draw 'ellipse 80,100 40,18 0,360' \
  -draw 'ellipse 330,150 70,22 0,360' -draw 'ellipse 380,140 44,26 0,360' \
  -fill '#6cc46c' -draw 'ellipse 160,480 260,110 0,360' -draw 'ellipse 520,490 240,130 0,360' \
  -fill '#3f9a46' -draw 'rectangle 0,440 639,479'

# The sprite: a chick on black, 48 x 48. Nothing of it is pure black (the
# eye is dark blue), so the mask below takes its exact shape.
bmp "$OUT/chick.bmp" -size 48x48 xc:black \
  -fill '#ff9a1f' -draw 'rectangle 16,40 19,46' -draw 'rectangle 28,40 31,46' \
  -fill '#ffdc00' -draw 'circle 24,28 24,12' -draw 'circle 30,14 30,4' \
  -fill '#f0c000' -draw 'ellipse 18,30 9,6 0,360' \
  -fill '#ff7a00' -draw 'polygon 38,12 46,15 38,18' \
  -fill '#20204a' -draw 'circle 33,11 33,8'

# The mask: black where the chick is, white around it.
bmp "$OUT/chickmask.bmp" "$OUT/chick.bmp" -threshold 0 -negate

# ---- Wave files: 11025 Hz, 8 bits, mono ----
note() {  # note FILE SECONDS WAVEFORM FREQUENCY
  wav -n -r 11025 -b 8 -c 1 "$1" synth "$2" "$3" "$4" fade 0.005 "$2" 0.03 vol 0.5
}
melody() {  # melody OUT WAVEFORM SECONDS NOTE...
  local out=$1 shape=$2 length=$3 parts=() i=0
  shift 3
  for n in "$@"; do
    note "$WORK/n$i.wav" "$length" "$shape" "$n"
    parts+=("$WORK/n$i.wav")
    i=$((i + 1))
  done
  wav "${parts[@]}" "$out"
  rm -f "${parts[@]}"
}

# Two short loops of background music.
melody "$OUT/bgm1.wav" square 0.18 C4 E4 G4 E4 C4 E4 G4 C5 A3 C4 E4 C4 G3 B3 D4 G4
melody "$OUT/bgm2.wav" triangle 0.24 E4 G4 A4 G4 E4 D4 C4 D4 E4 E4 D4 D4 C4 G3 C4 C4

# Effects.
wav -n -r 11025 -b 8 -c 1 "$OUT/jump.wav" synth 0.25 square 300-900 fade 0 0.25 0.1 vol 0.5
note "$WORK/c1.wav" 0.07 square B5
note "$WORK/c2.wav" 0.3 square E6
wav "$WORK/c1.wav" "$WORK/c2.wav" "$OUT/coin.wav"
wav -n -r 11025 -b 8 -c 1 "$OUT/boom.wav" synth 0.7 brownnoise fade 0 0.7 0.6 vol 0.9
