#!/usr/bin/env bash
# Installs the dependencies, checks the layers and the layout, builds and runs every test:
# the suite, the suite again under AddressSanitizer + UndefinedBehaviorSanitizer, each bench
# once briefly, the chapter save's fuzzer for a minute and the other loaders' fuzzers (JSON,
# campaign save, preferences) for 20 s each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

jobs=$(nproc)
# The heaviest translation units take about 2 GB to compile: keep the build inside memory.
mem_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo)
build_jobs=$(( mem_kb / (2 * 1024 * 1024) ))
[ "$build_jobs" -lt 1 ] && build_jobs=1
[ "$build_jobs" -gt "$jobs" ] && build_jobs=$jobs
export LP_NUM_THREADS=4 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

echo "== layers and layout"
bash tools/check_layers.sh
bash tools/check_format.sh

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$build_jobs"
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== tests under ASan + UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_BENCH=OFF
cmake --build build-asan -j "$build_jobs"
# Our own code is checked for leaks; the drawing tests also load Mesa, LLVM and SDL, whose
# process-lifetime allocations are not ours to free, so they (and the walks, which are the
# whole game) run with leak checks off.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs" --timeout 900 -LE 'gl|x11|walk')
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$jobs" --timeout 900 -L 'gl|x11|walk')

echo "== benches, once each"
SDL_VIDEODRIVER=offscreen XDG_DATA_HOME="$(mktemp -d)" \
  ./build/bench/bench --benchmark_min_time=0.01 --benchmark_repetitions=1

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzzing the loaders (the chapter save 60 s, the JSON reader, the campaign save and the preferences 20 s each)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_FUZZ=ON -DQM_TESTS=OFF -DQM_BENCH=OFF
  cmake --build build-fuzz --target fuzz_targets -j "$build_jobs"
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    seconds=20
    [ "$name" = fuzz_rain_save ] && seconds=60
    corpus="fuzz/corpus/$name"
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    "$target" -max_total_time="$seconds" -print_final_stats=1 "$work"
  done
fi
echo "== all checks passed"
