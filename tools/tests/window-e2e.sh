#!/usr/bin/env bash
# End-to-end test of the game's real window: the game runs under Xvfb and is
# played with real mouse events sent to the X display (xdotool), which reach
# it through SDL's own event path as a player's would. Its window is captured
# at the title and on the board after a move and compared with references
# within a tolerance; a SIGTERM (which SDL turns into the window's close)
# must reach the game's own quit path, with its settings written.
#
# usage: window-e2e.sh GAME SOURCE_DIR WORK_DIR
set -euo pipefail
game=$1
source=$2
work=$3
references="$source/tools/tests/references"
rm -rf "$work"
mkdir -p "$work/data"

for tool in Xvfb xdotool import compare; do
    command -v "$tool" > /dev/null || { echo "window-e2e: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

# A display number of its own, so that runs in parallel never meet.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
gamepid=
cleanup() {
    [ -n "$gamepid" ] && kill "$gamepid" 2> /dev/null || true
    kill "$xvfb" 2> /dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

SDL_AUDIODRIVER=dummy "$game" --resources "$source/data/resources" --data "$work/data" --window \
    > "$work/out.txt" 2> "$work/err.txt" &
gamepid=$!
window=$(timeout 20 xdotool search --sync --name "Panel board" | head -n1)

# The board point (X, Y), from the grid's top-left corner, y down, as window
# pixels: the 766-unit play area (the grid at 33, 33) fits the 1280x720
# window's height, centred.
px() { awk -v v="$1" 'BEGIN { printf "%d", 640 + (33 + v - 383) * 720 / 766 }'; }
py() { awk -v v="$1" 'BEGIN { printf "%d", 360 + (33 + v - 383) * 720 / 766 }'; }

# How far a capture may stray from its reference: the root-mean-square
# difference of the channels, from 0 to 1. The title's pictures fade in real
# time, so its capture is allowed more.
check() {
    local name=$1 limit=$2
    import -window "$window" "$work/$name.png"
    local rmse
    rmse=$( (compare -metric RMSE "$work/$name.png" "$references/$name.png" null: 2>&1 || true) | sed -n 's/.*(\(.*\)).*/\1/p')
    echo "window-e2e: $name differs from its reference by $rmse (at most $limit)"
    awk -v d="$rmse" -v l="$limit" 'BEGIN { exit !(d != "" && d <= l) }' || {
        echo "window-e2e: $name: the capture $work/$name.png is not its reference"; exit 1; }
}

sleep 3
check window-title 0.12

# Play starts after the title (about 12 s), said on standard error; then tap
# the hall's light switch.
for _ in $(seq 600); do
    grep -q "play begins after" "$work/err.txt" && break
    sleep 0.1
done
sleep 0.5
xdotool mousemove --window "$window" "$(px 437)" "$(py 341)" mousedown 1 sleep 0.1 mouseup 1
sleep 4.5
# Drag the lit hall one cell right.
xdotool mousemove --window "$window" "$(px 175)" "$(py 175)" mousedown 1 sleep 0.1
for x in 215 350 525; do
    xdotool mousemove --window "$window" "$(px "$x")" "$(py 175)" sleep 0.1
done
xdotool mouseup 1
sleep 1.5
check window-board-after-move 0.04

# The quit: SDL hands SIGTERM to the game as the window's close. In play the
# game asks first: its quit path writes the settings and opens the menu's
# quit question (the window stays open, so the test ends it).
kill -TERM "$gamepid"
for _ in $(seq 50); do
    grep -q "Game manager: quit requested" "$work/err.txt" && break
    sleep 0.1
done
grep -q "Game manager: quit requested" "$work/err.txt" || {
    echo "window-e2e: the window's close did not reach the game's quit path"; cat "$work/err.txt"; exit 1; }
sleep 0.5
kill -0 "$gamepid" 2> /dev/null || { echo "window-e2e: the game ended without asking"; cat "$work/err.txt"; exit 1; }
kill -KILL "$gamepid"
wait "$gamepid" 2> /dev/null || true
gamepid=
[ -f "$work/data/settings.xml" ] || { echo "window-e2e: no settings were saved in $work/data"; exit 1; }
echo "window-e2e: passed"
