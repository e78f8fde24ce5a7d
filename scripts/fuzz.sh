#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz and runs each named target (all of
# them by default) for the given number of seconds (default 60), one after
# another:
#
#   snapshot       the scene snapshot's verifier and reader (save files)
#   content        the main content load, main-thread finish included
#   settings       the settings file
#   sheet-index    the sprite-sheet index and its page textures
#   player-script  the headless player's script
#
# Each starts from seeds taken from the demo's own files (the snapshot and
# settings seeds, which the demo has none of, are kept in fuzz/corpus).
# Inputs it finds are kept in build/fuzz/corpus/NAME; a crashing input is
# written to build/fuzz/artifacts and the script fails.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# FUZZ_RUNS=N ends each target after N executions instead (SECONDS still
# bounds it), FUZZ_JOBS=N runs N fuzzing processes per target side by side
# (each making FUZZ_RUNS executions), and FUZZ_BUILD=DIR builds elsewhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "fuzz.sh: the run time is a whole number of seconds above 0, not \"$seconds\"" >&2
  exit 2
fi
shift || true
all=(snapshot content settings sheet-index player-script)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for target in "${targets[@]}"; do
  if [[ ! " ${all[*]} " =~ " $target " ]]; then
    echo "fuzz.sh: no fuzz target \"$target\" (the targets: ${all[*]})" >&2
    exit 2
  fi
done
runs=${FUZZ_RUNS:-0}
jobs_per_target=${FUZZ_JOBS:-1}
for value in "$runs" "$jobs_per_target"; do
  if ! [[ "$value" =~ ^[0-9]+$ ]]; then
    echo "fuzz.sh: FUZZ_RUNS and FUZZ_JOBS are whole numbers, not \"$value\"" >&2
    exit 2
  fi
done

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

build=${FUZZ_BUILD:-"$root/build/fuzz"}
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DGAME_SANITIZE=ON -DGAME_FUZZ=ON -DGAME_BUILD_TESTS=OFF
programs=()
for target in "${targets[@]}"; do programs+=("${target//-/_}_fuzz"); done
cmake --build "$build" -j "$jobs" --target "${programs[@]}"

# The seeds: the demo's own files of each kind.
seeds_of() {
  case "$1" in
    snapshot) echo "$root/fuzz/corpus/snapshot" ;;
    settings) echo "$root/fuzz/corpus/settings" ;;
    content) echo "$root/data/resources/content/main.xml" ;;
    sheet-index) echo "$root/data/resources/sheets/demo.xml" ;;
    player-script) echo "$root"/data/scripts/*.txt ;;
  esac
}
dict_of() {
  [ -f "$root/fuzz/$1.dict" ] && echo "-dict=$root/fuzz/$1.dict"
  return 0
}

mkdir -p "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  program="$build/fuzz/${target//-/_}_fuzz"
  corpus="$build/corpus/$target"
  seeds="$build/seeds/$target"
  mkdir -p "$corpus" "$seeds"
  for seed in $(seeds_of "$target"); do
    if [ -d "$seed" ]; then cp "$seed"/* "$seeds"/; else cp "$seed" "$seeds"/; fi
  done
  options=(-max_total_time="$seconds" -max_len=32768 -timeout=10 -rss_limit_mb=4096
           -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-")
  [ "$runs" -gt 0 ] && options+=(-runs="$runs")
  [ "$jobs_per_target" -gt 1 ] && options+=(-jobs="$jobs_per_target" -workers="$jobs_per_target")
  dict=$(dict_of "$target")
  [ -n "$dict" ] && options+=("$dict")
  echo "== $target"
  (cd "$build" && "$program" "$corpus" "$seeds" "${options[@]}")
done
