#!/usr/bin/env bash
# Builds the game in Release in build/release and runs its main job, the
# headless player, on the bundled demo content (data/resources), playing the
# demo script. Arguments given replace the script (for example --script FILE,
# or --list-resources).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target game
if [ "$#" -eq 0 ]; then
    set -- --script "$root/data/scripts/demo.txt"
fi
exec "$build/tools/game" --resources "$root/data/resources" "$@"
