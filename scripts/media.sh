# What the media scripts (make_sample_media.sh, make_library.sh) share:
# ImageMagick and SoX called so that their output is the same byte for byte
# on every run. Sourced, not run.

# bmp OUT CONVERT-ARGUMENTS...: a Windows bitmap, 24 bits a pixel.
bmp() {
  local out=$1
  shift
  convert "$@" -type TrueColor -compress None "BMP3:$out"
}

# palette_bmp OUT CONVERT-ARGUMENTS...: 256 colours, run-length encoded, no
# dither; large even pictures (a whole screen) stay small so.
palette_bmp() {
  local out=$1
  shift
  convert "$@" +dither -colors 256 -type Palette -compress RLE "BMP3:$out"
}

# wav SOX-ARGUMENTS...: SoX with its fixed random numbers and no dither.
wav() { sox -R -D "$@"; }
