#!/usr/bin/env bash
# Builds the game in Release in build/release and runs its main job on the
# bundled demo content (data/resources). Extra arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target game
exec "$build/tools/game" --resources "$root/data/resources" "$@"
