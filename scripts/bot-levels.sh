#!/usr/bin/env bash
# The autoplay bot on every level, by inputs alone: each level in a fresh data folder, two at a time, in
# the release build, until its completion (or 900 s); each must be won within 300 s of game time.
#
# Shorter runs: BOT_LEVELS="1 5 36" plays only those levels; BOT_JOBS=4 plays four at once;
# BOT_BUILD=build uses an existing build folder as it stands instead of building the release one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every level the game ships (the generated campaign as it lands), unless told otherwise.
levels=${BOT_LEVELS:-$(for n in $(seq 1 60); do if [ -f "content/scenes/Level$n.json" ]; then echo "$n"; fi; done)}
jobs=${BOT_JOBS:-2}
build=${BOT_BUILD:-}
limit=300

if [ -z "$build" ]; then
    build=build-release
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTEPPE_TESTS=OFF -DSTEPPE_BENCH=OFF >/dev/null
    cmake --build "$build" --target steppe -j"$(nproc)" >/dev/null
fi
steppe="$build/app/steppe"
[ -x "$steppe" ] || { echo "bot-levels: no game binary at $steppe" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {
    local n=$1 dir="$work/$1"
    mkdir -p "$dir/data"
    local rc=0
    "$steppe" --headless --scene "Level$n" --autoplay --data-dir "$dir/data" \
        --until "analytics:Level${n}Completed" --seconds 900 >"$dir/out" 2>&1 || rc=$?
    echo "$rc" >"$dir/rc"
}
export -f play
export work steppe

start=$SECONDS
printf '%s\n' $levels | xargs -P "$jobs" -I{} bash -c 'play {}'

failed=0
for n in $levels; do
    dir="$work/$n"
    rc=$(cat "$dir/rc")
    won=$(grep -m1 "^autoplay: Level$n won in " "$dir/out" || true)
    seconds=$(echo "$won" | sed -n 's/.* won in \([0-9.]*\) s .*/\1/p')
    lost=$(grep -m1 "^autoplay: Level$n lost " "$dir/out" || true)
    if [ -n "$lost" ]; then
        echo "${lost#autoplay: } (played again, but a level must be won at the first try)"
        failed=1
    elif [ "$rc" != 0 ] || [ -z "$seconds" ]; then
        echo "Level$n: not won (exit $rc)"
        { grep -E "^autoplay:|error" "$dir/out" || true; } | head -5 | sed "s/^/    /"
        failed=1
    elif awk -v s="$seconds" -v l="$limit" 'BEGIN { exit !(s > l) }'; then
        echo "Level$n: won only after $seconds s of game time (limit $limit s)"
        failed=1
    else
        echo "${won#autoplay: }"
    fi
done
echo "bot-levels: $(echo $levels | wc -w) levels in $((SECONDS - start)) s"
exit $failed
