#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the scene loader's fuzzer for 60 s, the suite, then
# the autoplay bot on every level.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
jobs=$(nproc)

# The fuzzer has a clang build of its own, with the sanitizers on the code it reaches.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTEPPE_FUZZ=ON \
    -DSTEPPE_TESTS=OFF -DSTEPPE_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build build-fuzz --target fuzz_scene_loader -j"$jobs"
corpus=$(mktemp -d)
cp tests/fuzz/corpus/* "$corpus"/
build-fuzz/tests/fuzz/fuzz_scene_loader -max_total_time=60 -max_len=4096 -print_final_stats=1 "$corpus" 2>&1 | tail -3
rm -rf "$corpus"

(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

# The autoplay bot wins every level by inputs alone, in the release build (the script says how to shorten it).
# build/ is already the release build.
BOT_BUILD=${BOT_BUILD:-build} scripts/bot-levels.sh
