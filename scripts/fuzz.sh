#!/usr/bin/env bash
# Builds the libFuzzer target of the snapshot verifier and reader with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in build/fuzz, and runs it
# for the given number of seconds (default 60) from the seed corpus in
# fuzz/corpus. Inputs it finds are kept in build/fuzz/corpus; a crashing input
# is written to build/fuzz/artifacts and the script fails.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "fuzz.sh: the run time is a whole number of seconds above 0, not \"$seconds\"" >&2
  exit 2
fi

"$root/scripts/install-deps.sh"
# Only the fuzz build needs these: installed here, not by the test run.
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$root/fuzz/packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build="$root/build/fuzz"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DGAME_SANITIZE=ON -DGAME_FUZZ=ON -DGAME_BUILD_TESTS=OFF
cmake --build "$build" -j "$jobs" --target snapshot_fuzz

mkdir -p "$build/corpus" "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/fuzz/snapshot_fuzz" "$build/corpus" "$root/fuzz/corpus" \
  -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 -dict="$root/fuzz/snapshot.dict" -artifact_prefix="$build/artifacts/"
