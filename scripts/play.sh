#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ "$#" -eq 0 ]; then
    set -- --headless --scene Level1 --seconds 10
fi
exec build/app/steppe "$@"
