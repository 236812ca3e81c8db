#!/usr/bin/env bash
# Configures and builds the sanitizer tree, build-fuzz/: clang 14 with AddressSanitizer,
# UndefinedBehaviorSanitizer (no recovery) and libFuzzer's coverage on everything it builds, the tests and the
# fuzz targets included. Extra arguments are build targets (all by default).
set -euo pipefail
cd "$(dirname "$0")/.."
# -O1 with line tables only: reports name file and line, and the tree builds in little more than half the time
# of -O2 -g.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTEPPE_FUZZ=ON \
    -DSTEPPE_TESTS=ON -DSTEPPE_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" >/dev/null
if [ $# -gt 0 ]; then
    for target in "$@"; do cmake --build build-fuzz --target "$target" -j"$(nproc)"; done
else
    cmake --build build-fuzz -j"$(nproc)"
fi
