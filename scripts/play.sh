#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# Without arguments: the window from the splash when there is a display, else Level1 played headless by its
# win script, ending with the run's summary line.
if [ "$#" -eq 0 ]; then
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        set -- --scene Splash
    else
        set -- --headless --scene Level1 --input content/scripts/level1-win.json --until analytics:Level1Completed
    fi
fi
exec build/app/steppe "$@"
