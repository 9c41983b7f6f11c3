#!/usr/bin/env bash
# Draws data/Pointe Sud.jpg, the default background: a calm evening sea with
# a headland and its lighthouse, 1920 x 1080, with ImageMagick only.
set -euo pipefail
out=${1:-"$(dirname "$0")/../data/Pointe Sud.jpg"}
W=1920 H=1080 HORIZON=640
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Sky from deep blue to a warm horizon, sea from the horizon's glow to dark teal.
convert -size ${W}x${HORIZON} gradient:'#1d2b53'-'#f2b36b' "$tmp/sky.png"
convert -size ${W}x$((H - HORIZON)) gradient:'#c98d62'-'#0f3a4a' "$tmp/sea.png"
convert "$tmp/sky.png" "$tmp/sea.png" -append "$tmp/base.png"

# A low sun, softened, with its reflection on the water.
convert "$tmp/base.png" \
  \( -size ${W}x${H} xc:none -fill '#ffe3a8' -draw "circle 760,600 760,540" -blur 0x18 \) -composite \
  \( -size ${W}x${H} xc:none -fill '#ffd59066' -draw "rectangle 720,$HORIZON 800,$((H - 120))" -blur 0x30 \) -composite \
  "$tmp/lit.png"

# The headland ("pointe") on the right, a far coast on the left, and a lighthouse.
convert "$tmp/lit.png" \
  -fill '#1b2230' -draw "polygon 1180,$HORIZON 1320,585 1460,560 1580,520 1700,505 1920,470 1920,$H 1100,$H 1150,760" \
  -fill '#2c3346' -draw "polygon 0,610 180,600 360,618 520,$HORIZON 0,$HORIZON" \
  -fill '#e8e2d0' -draw "rectangle 1602,430 1618,522" \
  -fill '#b8423a' -draw "rectangle 1602,455 1618,468 rectangle 1602,485 1618,498" \
  -fill '#fff3c4' -draw "rectangle 1598,418 1622,432" \
  -fill '#1b2230' -draw "polygon 1596,418 1624,418 1610,404" \
  \( -size ${W}x${H} xc:none -fill '#fff6d0' -draw "circle 1610,425 1610,405" -blur 0x10 \) -composite \
  -quality 88 "$out"
echo "$out"
