#!/bin/sh
# make_image_seeds.sh DIR: writes the image fuzzer's seeds into DIR, a
# picture of every kind the image layer reads as other programs write
# them (tests/support/make_pictures.py: PNG, JPEG, GIF, BMP of every kind,
# TGA of every kind (15 to 32 bits, grey with alpha, every row and column
# order, maps of 16 to 32 bits an entry, one starting past entry 0), PSD
# (16-bit and with-alpha grey among them), PNM P1 to P6 in 8 and 16 bits),
# with Debian's python3 (Pillow) and ImageMagick's convert.
set -e
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$(dirname "$0")/../../support/make_pictures.py" "$work" /usr/bin/convert
for f in "$work"/*; do
  case $f in
  *.want.ppm) ;;
  *) cp "$f" "$out/" ;;
  esac
done
