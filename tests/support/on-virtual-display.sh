#!/usr/bin/env bash
# Runs a command on a private virtual display: on-virtual-display.sh WIDTHxHEIGHT command...
# The X server picks a free display itself (-displayfd), so tests starting at once never race for one as
# xvfb-run -a does; the command's own exit status is returned, whatever becomes of the server after it.
set -uo pipefail
size=$1
shift
dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -auth /dev/null 3>"$dir/display" 2>"$dir/server.log" &
server=$!
# The server writes its display number once it accepts clients.
for _ in $(seq 600); do
    [ -s "$dir/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if ! [ -s "$dir/display" ]; then
    echo "error: the virtual display did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi
DISPLAY=:$(head -n1 "$dir/display") "$@"
