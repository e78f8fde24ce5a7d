#!/usr/bin/env bash
# Builds the game in Release in build/release and runs its main job, the
# headless player, on the bundled demo content (data/resources), playing the
# demo script from the prologue to the ending. The demo's saves go to a
# scratch folder emptied first, so that each run starts afresh rather than
# from the last run's autosave. Arguments given replace the script and keep
# the user's own data folder (for example --script FILE, or
# --list-resources).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target game
if [ "$#" -eq 0 ]; then
    data="$build/demo-data"
    rm -rf "$data"
    mkdir -p "$data"
    set -- --data "$data" --script "$root/data/scripts/demo.txt"
fi
exec "$build/tools/game" --resources "$root/data/resources" "$@"
