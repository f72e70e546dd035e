#!/usr/bin/env bash
# Draws the application icons (ImageMagick). Run once after changing the
# artwork; the PNG and ICO files are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")"
draw() {  # size output
  local s=$1 r=$(( $1 / 6 )) w=$(( $1 / 9 ))
  convert -size "${s}x${s}" xc:none \
    -fill '#0f5c63' -draw "roundrectangle 0,0,$((s-1)),$((s-1)),$r,$r" \
    -fill none -stroke white -strokewidth "$w" \
    -draw "circle $((s/2)),$((s/2)) $((s/2)),$((s/5))" \
    -stroke '#f2b134' -draw "line $((s/2)),$((s*3/10)) $((s/2)),$((s*7/10))" \
    -depth 8 -define png:color-type=6 "$2"
}
draw 32 32x32.png
draw 64 64x64.png
draw 128 128x128.png
draw 256 128x128@2x.png
draw 512 icon.png
tmp=$(mktemp -d)
for s in 32 16 24 48 64 256; do draw "$s" "$tmp/$s.png"; done
convert "$tmp/32.png" "$tmp/16.png" "$tmp/24.png" "$tmp/48.png" "$tmp/64.png" "$tmp/256.png" icon.ico
rm -rf "$tmp"
