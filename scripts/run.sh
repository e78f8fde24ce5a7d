#!/usr/bin/env bash
# Builds the game in Release in build/release and runs it on the bundled demo
# content (data/resources).
#
# With a display (DISPLAY or WAYLAND_DISPLAY set) the game opens in a window
# and is played with the mouse; settings and saves go to the user's data
# folder. Without one (a fresh server, CI) it plays the demo script headless
# through the real renderer, from the title to the credits, and writes the
# transcript and screenshots of each stage into build/release/demo-run/. The
# headless demo's saves go to a scratch folder emptied first, so that each
# run starts afresh rather than from the last run's autosave.
#
# Arguments given are passed to the game instead (for example --script FILE,
# --headless, or --list-resources).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target game
game="$build/tools/game"
resources="$root/data/resources"
if [ "$#" -gt 0 ]; then
    exec "$game" --resources "$resources" "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$game" --resources "$resources" --window
fi
out="$build/demo-run"
rm -rf "$out"
mkdir -p "$out/data" "$out/screenshots"
# Rendered through SDL's offscreen driver (EGL on Mesa); no sound device is
# needed either.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
"$game" --resources "$resources" --headless --data "$out/data" --screenshots "$out/screenshots" \
    --script "$root/data/scripts/demo-screenshots.txt" > "$out/transcript.txt"
echo "The demo was played headless: the transcript is $out/transcript.txt," \
     "the screenshots are in $out/screenshots/"
ls "$out/screenshots"
