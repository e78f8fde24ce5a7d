#!/usr/bin/env bash
# The run command's case without a display: the demo script played headless
# through the real renderer (SDL's offscreen driver) writes the transcript
# and a screenshot of each stage; the board after the first move is compared
# with its reference within a tolerance.
#
# usage: headless-demo.sh GAME SOURCE_DIR WORK_DIR
set -euo pipefail
game=$1
source=$2
work=$3
rm -rf "$work"
mkdir -p "$work/data" "$work/screenshots"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$game" --resources "$source/data/resources" --headless \
    --data "$work/data" --screenshots "$work/screenshots" --script "$source/data/scripts/demo-screenshots.txt" \
    > "$work/transcript.txt" 2> "$work/err.txt" || { cat "$work/err.txt"; exit 1; }
grep -q "^mode ending" "$work/transcript.txt" || { echo "headless-demo: the ending was not reached"; exit 1; }
for shot in title board board-after-move menu close-up ending credits; do
    [ -s "$work/screenshots/$shot.png" ] || { echo "headless-demo: no $shot.png"; exit 1; }
done
rmse=$( (compare -metric RMSE "$work/screenshots/board-after-move.png" \
    "$source/tools/tests/references/headless-board-after-move.png" null: 2>&1 || true) | sed -n 's/.*(\(.*\)).*/\1/p')
echo "headless-demo: the board after the move differs from its reference by $rmse (at most 0.02)"
awk -v d="$rmse" 'BEGIN { exit !(d != "" && d <= 0.02) }'
echo "headless-demo: passed"
