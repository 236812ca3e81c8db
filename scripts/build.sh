#!/usr/bin/env bash
# Configures and builds the game, its tests and benchmarks into build/, as players run it: Release.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build -j"$jobs"
