#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# Without arguments: the window when there is a display, else ten seconds of Level1 headless.
if [ "$#" -eq 0 ]; then
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        set -- --scene Level1
    else
        set -- --headless --scene Level1 --seconds 10
    fi
fi
exec build/app/steppe "$@"
