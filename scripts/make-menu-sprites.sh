#!/usr/bin/env bash
# Draws the menu's pictures into data/resources/menu/ with ImageMagick: the
# panel behind the menu, the dialog's and the picker's panel, buttons, the
# option toggle's on and off boxes and the volume sliders' track, fill and
# knob. The pictures are stretched over their controls, so each is drawn at
# about the size it shows at. Run it again after changing a colour here; the
# output carries no date, so an unchanged picture stays byte for byte.
#
# usage: scripts/make-menu-sprites.sh [OUTPUT_DIR]
set -euo pipefail
out=${1:-"$(dirname "$0")/../data/resources/menu"}
mkdir -p "$out"
command -v convert > /dev/null || { echo "make-menu-sprites: convert is missing (imagemagick, scripts/install-deps.sh)"; exit 1; }

ink=#6b4e31       # outlines
cream_top=#fbf4e4
cream_bottom=#e6d6b4

# convert ARGS... FILE, without the dates ImageMagick stamps into a PNG.
save() { convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time -define png:color-type=6 "${@: -1}"; }

# A rounded rectangle W x H with corner radius R, filled top to bottom from
# TOP to BOTTOM, outlined in STROKE of WIDTH pixels.
rounded() {
    local w=$1 h=$2 r=$3 top=$4 bottom=$5 stroke=$6 width=$7 file=$8
    local inset
    inset=$(awk -v s="$width" 'BEGIN { printf "%.1f", s / 2 }')
    save -size "${w}x${h}" "gradient:${top}-${bottom}" \
        \( -size "${w}x${h}" xc:none -fill white -draw "roundrectangle 0,0,$((w - 1)),$((h - 1)),$r,$r" \) \
        -alpha off -compose CopyOpacity -composite \
        \( -size "${w}x${h}" xc:none -fill none -stroke "$stroke" -strokewidth "$width" \
           -draw "roundrectangle $inset,$inset,$(awk -v w="$w" -v i="$inset" 'BEGIN { print w - 1 - i }'),$(awk -v h="$h" -v i="$inset" 'BEGIN { print h - 1 - i }'),$r,$r" \) \
        -compose Over -composite "$out/$file"
}

# The menu's own panel: dark wood with a gold frame inside its edge.
save -size 384x384 gradient:#5a4533-#2f241b \
    \( -size 384x384 xc:none -fill none -stroke '#c9a45c' -strokewidth 4 -draw "roundrectangle 10,10,373,373,18,18" \) \
    -compose Over -composite \
    \( -size 384x384 xc:none -fill none -stroke '#8a6a3a' -strokewidth 2 -draw "roundrectangle 17,17,366,366,13,13" \) \
    -compose Over -composite "$out/panel.png"

# The dialog and the language picker: parchment with an ink frame.
rounded 520 280 20 '#f7efdc' '#eadcbd' "$ink" 5 dialog.png

# Buttons: a wide one for labels, a narrow one for the save slots.
rounded 200 72 16 "$cream_top" "$cream_bottom" "$ink" 3 button.png
rounded 64 84 12 "$cream_top" "$cream_bottom" "$ink" 3 slot.png

# The option toggle's box, empty and ticked.
rounded 48 48 10 "$cream_top" "$cream_bottom" "$ink" 3 toggle-off.png
rounded 48 48 10 "$cream_top" "$cream_bottom" "$ink" 3 toggle-on.png
save "$out/toggle-on.png" -fill none -stroke '#3d7a36' -strokewidth 7 -draw "polyline 11,25 21,35 38,13" "$out/toggle-on.png"

# The volume sliders: a dark groove, its gold fill and a round knob.
rounded 256 20 9 '#1c1611' '#2c231a' '#8a6a3a' 2 slider-track.png
rounded 256 20 9 '#e9c477' '#b98a3c' '#8a6a3a' 2 slider-fill.png
save -size 40x40 xc:none -fill "$cream_top" -stroke "$ink" -strokewidth 3 -draw "circle 19.5,19.5 19.5,2.5" \
    -fill none -stroke '#c9a45c' -strokewidth 2 -draw "circle 19.5,19.5 19.5,11" "$out/slider-handle.png"

echo "make-menu-sprites: the pictures are in $out"
