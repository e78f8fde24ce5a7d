#!/usr/bin/env bash
# End-to-end test of the game's real window: the game runs under Xvfb and is
# played with real mouse and key events sent to the X display (xdotool),
# which reach it through SDL's own event path as a player's would. Its window
# is captured and compared with references within a tolerance: the title's
# picture with its caption, the board after a move, the menu opened with
# Escape, the menu's credits roll and its next page through the roll's
# button, the board once the roll has closed, the menu again and the board
# after its Resume, and the quit question when the window is asked to close
# the way a window manager asks (WM_DELETE_WINDOW); the question's OK,
# clicked, ends the game through its own quit path with its settings
# written. Started again afresh, the game is played on to the credits over
# its ending, where the window's close quits at once.
#
# With GAME_UPDATE_REFERENCES=1 each capture after the title, taken once its
# screen has settled, becomes its reference instead (look at them before
# committing them).
#
# usage: window-e2e.sh GAME SOURCE_DIR WORK_DIR WM_DELETE_WINDOW
set -euo pipefail
game=$1
source=$2
work=$3
close_window=$4
references="$source/tools/tests/references"
update=${GAME_UPDATE_REFERENCES:-}
written=
rm -rf "$work"
data="$work/data"
mkdir -p "$data"

for tool in Xvfb xdotool import compare; do
    command -v "$tool" > /dev/null || { echo "window-e2e: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

# A display number of its own, so that runs in parallel never meet.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
gamepid=
cleanup() {
    [ -n "$gamepid" ] && kill -KILL "$gamepid" 2> /dev/null || true
    kill "$xvfb" 2> /dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

# Starts the game in its window; its standard error goes to err.txt.
launch() {
    SDL_AUDIODRIVER=dummy "$game" --resources "$source/data/resources" --data "$data" --window \
        > "$work/out.txt" 2> "$work/err.txt" &
    gamepid=$!
    window=$(timeout 20 xdotool search --sync --name "Panel board" | head -n1)
}
# Play starts after the title (about 10 s), said on standard error.
wait_for_play() {
    for _ in $(seq 600); do
        grep -q "play begins after" "$work/err.txt" && break
        sleep 0.1
    done
    sleep 0.5
}
# Waits up to ten seconds for the game to end, and fails unless it ended
# well.
expect_end() {
    local status=0
    for _ in $(seq 100); do
        kill -0 "$gamepid" 2> /dev/null || break
        sleep 0.1
    done
    if kill -0 "$gamepid" 2> /dev/null; then
        echo "window-e2e: the game did not end $1"; cat "$work/err.txt"; exit 1
    fi
    wait "$gamepid" || status=$?
    gamepid=
    [ "$status" -eq 0 ] || { echo "window-e2e: the game ended with status $status"; cat "$work/err.txt"; exit 1; }
}
launch

# The board point (X, Y), from the grid's top-left corner, y down, as window
# pixels: the 766-unit play area (the grid at 33, 33) fits the 1280x720
# window's height, centred.
px() { awk -v v="$1" 'BEGIN { printf "%d", 640 + (33 + v - 383) * 720 / 766 }'; }
py() { awk -v v="$1" 'BEGIN { printf "%d", 360 + (33 + v - 383) * 720 / 766 }'; }
# A click at window pixels, as a player's press and release.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Waits until a capture of the window is its reference within the limit (the
# root-mean-square difference of the channels, from 0 to 1), capturing again
# and again for at most the given seconds: the screens fade and slide in
# real time, and a loaded machine draws late. Updating, the capture is taken
# after the settling seconds (the fourth argument, else the third).
expect_screen() {
    local name=$1 limit=$2 seconds=$3 settle=${4:-$3} rmse= deadline
    # A screen met again is checked against what this run wrote for it.
    if [ -n "$update" ] && [ "$name" != window-title ] && [[ " $written " != *" $name "* ]]; then
        sleep "$settle"
        import -window "$window" "$references/$name.png"
        written="$written $name"
        echo "window-e2e: $name written to $references"
        return
    fi
    deadline=$(( $(date +%s) + seconds ))
    while :; do
        import -window "$window" "$work/$name.png"
        rmse=$( (compare -metric RMSE "$work/$name.png" "$references/$name.png" null: 2>&1 || true) |
            sed -n 's/.*(\(.*\)).*/\1/p')
        awk -v d="$rmse" -v l="$limit" 'BEGIN { exit !(d != "" && d <= l) }' && break
        if [ "$(date +%s)" -ge "$deadline" ]; then
            echo "window-e2e: $name: the capture $work/$name.png differs from its reference by $rmse (at most $limit)"
            exit 1
        fi
        sleep 0.1
    done
    echo "window-e2e: $name differs from its reference by $rmse (at most $limit)"
}

# The title's second picture, held, under its caption.
expect_screen window-title 0.01 20

# In play, tap the hall's light switch.
wait_for_play
xdotool mousemove --window "$window" "$(px 437)" "$(py 341)" mousedown 1 sleep 0.1 mouseup 1
sleep 4.5
# Drag the lit hall one cell right.
xdotool mousemove --window "$window" "$(px 175)" "$(py 175)" mousedown 1 sleep 0.1
for x in 215 350 525; do
    xdotool mousemove --window "$window" "$(px "$x")" "$(py 175)" sleep 0.1
done
xdotool mouseup 1
expect_screen window-board-after-move 0.06 5

# Escape turns the book to the menu; its Credits button rolls the credits
# over it, and
# the roll's forward arrow (right of the middle, at the bottom) steps to the
# next page.
# A real key press (XTEST), which goes to the window under the pointer as
# Xvfb has no window manager to give the focus; one sent to the window
# itself is a synthetic event that SDL's keyboard handling passes over.
xdotool mousemove --window "$window" 640 700 key Escape
expect_screen window-menu 0.06 6
click 640 656
expect_screen window-credits 0.04 3
click 687 664
expect_screen window-credits-next 0.04 2
# Opening the roll put the menu's page away, and the book's turn back closed
# the menu: after the last page the roll closes over the board. Escape opens
# the menu again; its Resume turns the book back to the board.
expect_screen window-board-after-move 0.06 8
xdotool mousemove --window "$window" 640 700 key Escape
expect_screen window-menu 0.06 6
click 384 656
expect_screen window-board-after-move 0.06 5

# The window's close, sent as a window manager sends it: in play the game
# asks first, in its menu; the question's OK quits through the game's quit
# path, which writes the settings.
"$close_window" "$window"
for _ in $(seq 50); do
    grep -q "Game manager: quit requested" "$work/err.txt" && break
    sleep 0.1
done
grep -q "Game manager: quit requested" "$work/err.txt" || {
    echo "window-e2e: the window's close did not reach the game's quit path"; cat "$work/err.txt"; exit 1; }
expect_screen window-quit-question 0.06 6
kill -0 "$gamepid" 2> /dev/null || { echo "window-e2e: the game ended without asking"; cat "$work/err.txt"; exit 1; }
click 536 449
expect_end "on the quit question's OK"
[ -f "$data/settings.xml" ] || { echo "window-e2e: no settings were saved in $data"; exit 1; }

# A new game, from the prologue, played to its ending as the demo script
# plays it: the light, the hall one cell right, the garden down, the key off
# the hall's hook into the empty cell, the box onto the key (the hall comes
# into close-up), the hall's door; the credits roll over the ending. The
# window's close after the ending quits at once.
data="$work/data-2"
mkdir -p "$data"
launch
wait_for_play
drag() {
    xdotool mousemove --window "$window" "$(px "$1")" "$(py "$2")" mousedown 1 sleep 0.1
    xdotool mousemove --window "$window" "$(px "$3")" "$(py "$4")" sleep 0.1
    xdotool mousemove --window "$window" "$(px "$5")" "$(py "$6")" sleep 0.1
    xdotool mousemove --window "$window" "$(px "$7")" "$(py "$8")" sleep 0.1
    xdotool mouseup 1
}
xdotool mousemove --window "$window" "$(px 437)" "$(py 341)" mousedown 1 sleep 0.1 mouseup 1
sleep 4.5
drag 175 175 215 175 350 175 525 175
sleep 1.5
drag 175 175 175 215 175 350 175 525
sleep 1.5
drag 525 175 525 215 525 350 525 525
sleep 2.5
drag 175 175 215 215 350 350 525 525
sleep 4.5
xdotool mousemove --window "$window" "$(px 350)" "$(py 385)" mousedown 1 sleep 0.1 mouseup 1
# The ending is reached when the story counts the game's actions; its
# picture changes as the overlay closes in, so it is kept for the eye
# rather than compared.
for _ in $(seq 100); do
    grep -q "Story: .* actions" "$work/err.txt" && break
    sleep 0.1
done
grep -q "Story: .* actions" "$work/err.txt" || { echo "window-e2e: the ending was not reached"; cat "$work/err.txt"; exit 1; }
sleep 2
import -window "$window" "$work/window-ending-credits.png"
"$close_window" "$window"
expect_end "on the window's close after the ending"
echo "window-e2e: passed"
