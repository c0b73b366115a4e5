#!/usr/bin/env bash
# Draws the pictures and synthesises the sound effects of the starter
# library (素材ライブラリ) with ImageMagick and SoX, and writes its index.
# The output is the same byte for byte on every run (no dither, fixed
# seeds, SoX's fixed random numbers), so the committed files can be checked
# against it.
#   scripts/make_library.sh [DIR]     (default: library/)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/library}"
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
source "$ROOT/scripts/media.sh"
INDEX="$WORK/library.txt"
: >"$INDEX"

entry() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$INDEX"; }

# ---- Pictures: Windows bitmaps, 24 bits a pixel ----
# A sprite: 32 x 32 on black, with its mask (black where the sprite is,
# white around it) for PUT's AND and OR. Nothing of a sprite is pure black.
sprite() {  # sprite NAME TITLE DRAW-ARGUMENTS...
  local name=$1 title=$2
  shift 2
  bmp "$OUT/$name.bmp" -size 32x32 xc:black "$@"
  bmp "$OUT/${name}_mask.bmp" "$OUT/$name.bmp" -threshold 0 -negate
  entry "$name.bmp" キャラクター "$title（32×32、黒い所は透明にできます）"
  entry "${name}_mask.bmp" マスク "$title のマスク（AND で置いてから $name.bmp を OR で重ねます）"
}

sprite chr_hero 主人公 \
  -fill '#ffd2a0' -draw 'circle 16,8 16,3' \
  -fill '#2060e0' -draw 'rectangle 10,14 21,23' \
  -fill '#ffd2a0' -draw 'rectangle 6,14 9,21' -draw 'rectangle 22,14 25,21' \
  -fill '#603010' -draw 'rectangle 11,24 14,30' -draw 'rectangle 17,24 20,30' \
  -fill '#20204a' -draw 'point 14,7' -draw 'point 18,7'
sprite chr_slime スライム \
  -fill '#40c040' -draw 'ellipse 16,26 14,16 180,360' -draw 'rectangle 2,26 30,29' \
  -fill white -draw 'circle 11,20 11,17' -draw 'circle 21,20 21,17' \
  -fill '#20204a' -draw 'circle 11,21 11,20' -draw 'circle 21,21 21,20'
sprite chr_ghost おばけ \
  -fill '#f0f0ff' -draw 'ellipse 16,14 12,12 180,360' -draw 'rectangle 4,14 28,26' \
  -draw 'polygon 4,26 8,30 12,26 16,30 20,26 24,30 28,26' \
  -fill '#20204a' -draw 'ellipse 12,13 2,3 0,360' -draw 'ellipse 20,13 2,3 0,360'
sprite chr_bat こうもり \
  -fill '#8040c0' -draw 'polygon 2,10 10,14 13,10 16,14 19,10 22,14 30,10 26,22 20,18 16,22 12,18 6,22' \
  -fill '#ffe060' -draw 'point 14,15' -draw 'point 18,15'
sprite chr_ship 宇宙船 \
  -fill '#c0c8d8' -draw 'polygon 16,2 24,26 16,22 8,26' \
  -fill '#40a0ff' -draw 'ellipse 16,13 3,5 0,360' \
  -fill '#ff6020' -draw 'polygon 12,24 16,30 20,24'
sprite chr_coin コイン \
  -fill '#ffd700' -draw 'circle 16,16 16,3' \
  -fill '#e0a800' -draw 'circle 16,16 16,8' \
  -fill '#ffe860' -draw 'rectangle 15,10 17,22'
sprite chr_star 星 \
  -fill '#ffe040' -draw 'polygon 16,1 20,12 31,12 22,19 26,30 16,23 6,30 10,19 1,12 12,12'
sprite chr_heart ハート \
  -fill '#f02040' -draw 'circle 10,11 10,4' -draw 'circle 22,11 22,4' -draw 'polygon 3,13 16,29 29,13 16,9'
sprite chr_key かぎ \
  -fill '#ffc020' -draw 'circle 9,16 9,9' -draw 'rectangle 14,14 30,18' -draw 'rectangle 24,18 26,23' \
  -draw 'rectangle 28,18 30,22' \
  -fill '#804000' -draw 'circle 9,16 9,13'
sprite chr_apple りんご \
  -fill '#e02020' -draw 'circle 12,19 12,9' -draw 'circle 20,19 20,9' \
  -fill '#806020' -draw 'rectangle 15,3 17,9' \
  -fill '#40b040' -draw 'ellipse 21,6 4,2 0,360'

# Tiles: 32 x 32 pictures that fill a screen side by side.
tile() {  # tile NAME TITLE CONVERT-ARGUMENTS...
  local name=$1 title=$2
  shift 2
  bmp "$OUT/$name.bmp" "$@"
  entry "$name.bmp" タイル "$title（32×32、並べて敷きつめられます）"
}
tile tile_grass 草 -size 32x32 xc:'#48a040' -fill '#3a8a34' \
  -draw 'line 4,30 6,24' -draw 'line 12,20 13,14' -draw 'line 22,28 24,22' -draw 'line 28,12 29,6' \
  -draw 'line 6,8 7,3' -draw 'line 17,6 18,1' -fill '#60c050' -draw 'point 10,26' -draw 'point 26,18'
tile tile_brick レンガ -size 32x32 xc:'#b04828' -fill '#d8c8b0' \
  -draw 'rectangle 0,7 31,8' -draw 'rectangle 0,15 31,16' -draw 'rectangle 0,23 31,24' -draw 'rectangle 0,31 31,31' \
  -draw 'rectangle 15,0 16,7' -draw 'rectangle 7,9 8,15' -draw 'rectangle 23,9 24,15' \
  -draw 'rectangle 15,17 16,23' -draw 'rectangle 7,25 8,31' -draw 'rectangle 23,25 24,31'
tile tile_water 水 -size 32x32 gradient:'#3078e0-#1850b0' -fill none -stroke '#80c0ff' \
  -draw 'bezier 0,10 8,6 16,14 24,10' -draw 'bezier 8,24 16,20 24,28 31,24'
tile tile_stone 石 -size 32x32 xc:'#909090' -fill '#a8a8a8' -stroke '#606060' \
  -draw 'rectangle 1,1 14,12' -draw 'rectangle 17,1 30,18' -draw 'rectangle 1,15 14,30' -draw 'rectangle 17,21 30,30'
tile tile_wood 木の床 -size 32x32 xc:'#c08040' -fill '#905828' \
  -draw 'rectangle 0,0 31,0' -draw 'rectangle 0,10 31,10' -draw 'rectangle 0,21 31,21' \
  -draw 'line 20,1 20,9' -draw 'line 8,11 8,20' -draw 'line 26,22 26,31'
tile tile_sand 砂 -size 32x32 xc:'#e8d090' -fill '#d0b070' \
  -draw 'point 3,5' -draw 'point 11,2' -draw 'point 25,7' -draw 'point 7,17' -draw 'point 19,13' \
  -draw 'point 29,21' -draw 'point 14,26' -draw 'point 23,29' -draw 'point 4,28'
tile tile_ice 氷 -size 32x32 gradient:'#e0f4ff-#a8d8f0' -stroke white \
  -draw 'line 4,26 12,18' -draw 'line 18,12 26,4' -draw 'line 20,28 28,20'
tile tile_lava 溶岩 -size 32x32 gradient:'#ff9020-#c02000' -fill '#ffd040' \
  -draw 'ellipse 9,10 4,3 0,360' -draw 'ellipse 22,22 5,3 0,360' -draw 'circle 25,7 25,5'
tile tile_block ブロック -size 32x32 xc:'#e0a020' -fill '#ffd060' -draw 'rectangle 0,0 31,2' -draw 'rectangle 0,0 2,31' \
  -fill '#906010' -draw 'rectangle 0,29 31,31' -draw 'rectangle 29,0 31,31' \
  -fill '#603000' -draw 'circle 7,7 7,6' -draw 'circle 24,7 24,6' -draw 'circle 7,24 7,23' -draw 'circle 24,24 24,23'
tile tile_wall 壁 -size 32x32 xc:'#404858' -fill '#586070' -draw 'rectangle 2,2 29,29' \
  -fill '#404858' -draw 'rectangle 6,6 25,25'

# Backgrounds: the whole screen, 640 x 480. Their large even areas keep
# them small as 256 colours, run-length encoded.
background() {  # background NAME TITLE CONVERT-ARGUMENTS...
  local name=$1 title=$2
  shift 2
  palette_bmp "$OUT/$name.bmp" "$@"
  entry "$name.bmp" 背景 "$title（640×480、画面いっぱい）"
}
stars=()
for i in $(seq 0 59); do  # fixed places, the same on every run
  stars+=(-draw "point $(((i * 193 + 37) % 640)),$(((i * 107 + 11) % 300))")
done
background bg_night 夜空 -size 640x480 gradient:'#000018-#182868' -fill white "${stars[@]}" \
  -fill '#fff8c0' -draw 'circle 520,90 520,130' -fill '#000018' -draw 'circle 540,80 540,118' \
  -fill '#102010' -draw 'ellipse 200,500 320,110 0,360' -draw 'ellipse 560,510 260,130 0,360'
background bg_sea 海 -size 640x480 gradient:'#80c8ff-#e8f6ff' \
  -fill '#2080d0' -draw 'rectangle 0,280 639,479' -fill '#40a0e8' -draw 'rectangle 0,280 639,300' \
  -fill '#f0e0a0' -draw 'ellipse 320,500 380,90 0,360' -fill white -draw 'ellipse 150,100 60,20 0,360'
background bg_cave どうくつ -size 640x480 gradient:'#3a2a1a-#140c06' \
  -fill '#5a4028' -draw 'polygon 0,0 640,0 640,40 560,90 480,50 380,110 300,60 200,120 100,70 0,110' \
  -draw 'polygon 0,479 640,479 640,420 520,400 420,440 300,410 160,450 0,420'
background bg_space 宇宙 -size 640x480 xc:'#000008' -fill white "${stars[@]}" \
  -fill '#d07030' -draw 'circle 160,360 160,280' -fill '#f0a060' -draw 'ellipse 160,360 130,16 0,360' \
  -fill '#d07030' -draw 'ellipse 160,340 80,40 180,360'
background bg_field 草原 -size 640x480 gradient:'#5aa0f0-#d8ecff' \
  -fill '#6cc46c' -draw 'ellipse 160,480 260,110 0,360' -draw 'ellipse 520,490 240,130 0,360' \
  -fill '#3f9a46' -draw 'rectangle 0,440 639,479' -fill '#fff27a' -draw 'circle 100,80 100,120'

# ---- Sound effects: 22050 Hz, 16 bits, mono ----
effect() {  # effect NAME TITLE SOX-SYNTH-ARGUMENTS...
  local name=$1 title=$2
  shift 2
  wav -n -r 22050 -b 16 -c 1 "$OUT/$name.wav" "$@"
  entry "$name.wav" 効果音 "$title"
}
part() { wav -n -r 22050 -b 16 -c 1 "$@"; }

part "$WORK/c1.wav" synth 0.06 square 988 vol 0.4
part "$WORK/c2.wav" synth 0.25 square 1319 fade 0 0.25 0.2 vol 0.4
wav "$WORK/c1.wav" "$WORK/c2.wav" "$OUT/se_coin.wav"
entry se_coin.wav 効果音 "コインを取った音"
effect se_jump "ジャンプの音" synth 0.22 square 260-780 fade 0 0.22 0.12 vol 0.4
effect se_hit "ぶつかった音" synth 0.15 square 300-80 synth 0.15 whitenoise mix fade 0 0.15 0.12 vol 0.5
effect se_explosion "爆発の音" synth 0.8 brownnoise fade 0 0.8 0.7 vol 0.9
effect se_laser "レーザーの音" synth 0.18 sawtooth 1600-300 fade 0 0.18 0.1 vol 0.35
effect se_powerup "パワーアップの音" synth 0.5 square 300-1200 tremolo 12 60 fade 0 0.5 0.15 vol 0.35
effect se_blip "ピッという音（選ぶとき）" synth 0.06 square 880 fade 0 0.06 0.03 vol 0.35
effect se_miss "失敗した音" synth 0.7 triangle 500-120 fade 0 0.7 0.3 vol 0.5
effect se_step "足音" synth 0.05 brownnoise fade 0 0.05 0.04 vol 0.7
parts=()
i=0
for n in C5 E5 G5 C6; do
  part "$WORK/f$i.wav" synth 0.12 square "$n" fade 0 0.12 0.03 vol 0.35
  parts+=("$WORK/f$i.wav")
  i=$((i + 1))
done
part "$WORK/f$i.wav" synth 0.5 square C6 fade 0 0.5 0.35 vol 0.35
parts+=("$WORK/f$i.wav")
wav "${parts[@]}" "$OUT/se_clear.wav"
entry se_clear.wav 効果音 "クリアしたときのファンファーレ"

# The index the library window reads: one file a line, "file<TAB>kind<TAB>description".
cp "$INDEX" "$OUT/library.txt"
