#!/usr/bin/env bash
# The autoplay bot on every level, by inputs alone: each level in a fresh data folder, two at a time, in
# the release build, until its completion (or 900 s); each must be won within 300 s of game time. Beside
# them, in the same two slots, the whole campaign in one data folder from the splash, every level reached
# through the menus: it must end with the level after the last written, one coin a level, and Kemrin open
# once level 19 is won. The whole job must fit its wall budget (8 minutes, as on a 2-core CI machine).
#
# Shorter runs: BOT_LEVELS="1 5 36" plays only those levels (and no campaign, unless BOT_CAMPAIGN=1);
# BOT_CAMPAIGN_LAST=20 ends the campaign after that level; BOT_JOBS=4 plays four at once; BOT_BUILD=build
# uses an existing build folder as it stands instead of building the release one; BOT_BUDGET=600 allows
# that many seconds of wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every level the game ships (the generated campaign as it lands), unless told otherwise.
shipped=$(for n in $(seq 1 60); do if [ -f "content/scenes/Level$n.json" ]; then echo "$n"; fi; done)
levels=${BOT_LEVELS:-$shipped}
if [ -n "${BOT_LEVELS:-}" ]; then campaign=${BOT_CAMPAIGN:-0}; else campaign=${BOT_CAMPAIGN:-1}; fi
jobs=${BOT_JOBS:-2}
build=${BOT_BUILD:-}
budget=${BOT_BUDGET:-480}
limit=300
# The campaign runs from Level1 to the last level shipped without a gap.
last=0
while [ -f "content/scenes/Level$((last + 1)).json" ]; do last=$((last + 1)); done
campaign_last=${BOT_CAMPAIGN_LAST:-$last}
if [ "$last" -gt "$campaign_last" ]; then
    echo "bot-levels: the campaign plays Level1 to Level$campaign_last of $last (BOT_CAMPAIGN_LAST)"
    last=$campaign_last
fi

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
    local args
    if [ "$n" = campaign ]; then
        args=(--scene Splash --until "analytics:Level${last}Completed" --seconds $((320 * last)))
    else
        args=(--scene "Level$n" --until "analytics:Level${n}Completed" --seconds 900)
    fi
    # Made before the game starts, so the watch below never looks for a file not there yet.
    : >"$dir/out"
    "$steppe" --headless --autoplay --data-dir "$dir/data" "${args[@]}" >"$dir/out" 2>&1 &
    local pid=$! rc=0
    # A level must be won at the first try: a loss ends the run at once, not after the bot's retries.
    while kill -0 "$pid" 2>/dev/null; do
        if grep -q "^autoplay: Level[0-9]* lost " "$dir/out"; then kill "$pid" 2>/dev/null || true; fi
        sleep 0.5
    done
    wait "$pid" || rc=$?
    echo "$rc" >"$dir/rc"
}
export -f play
export work steppe last

start=$SECONDS
# The campaign is the longest run: it starts first so the levels fill the other slot around it.
queue=$levels
if [ "$campaign" = 1 ] && [ "$last" -gt 0 ]; then queue="campaign $levels"; fi
printf '%s\n' $queue | xargs -P "$jobs" -I{} bash -c 'play {}'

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

if [ "$campaign" = 1 ] && [ "$last" -gt 0 ]; then
    dir="$work/campaign"
    rc=$(cat "$dir/rc")
    guarded() { "$steppe" store --data-dir "$dir/data" get guarded "$1" 2>/dev/null || echo absent; }
    won=$(grep -c "^autoplay: Level[0-9]* won in " "$dir/out" || true)
    next=$(guarded "Level$((last + 1))")
    money=$(guarded CurrentMoney)
    kemrin=$(guarded Level20)
    if [ "$rc" != 0 ] || [ "$won" != "$last" ]; then
        echo "campaign: $won of $last levels won from the splash (exit $rc)"
        { grep -E "^autoplay:|error" "$dir/out" || true; } | tail -5 | sed "s/^/    /"
        failed=1
    elif [ "$next" != 1 ] || [ "$money" != "$last" ]; then
        echo "campaign: Level$((last + 1)) is $next and the money $money after $last levels (1 and $last expected)"
        failed=1
    elif [ "$last" -ge 19 ] && [ "$kemrin" != 1 ]; then
        echo "campaign: Kemrin is still locked after level 19 (Level20 is $kemrin)"
        failed=1
    else
        echo "campaign: $last levels won in one save from the splash; Level$((last + 1)) open, $money money"
    fi
fi

elapsed=$((SECONDS - start))
echo "bot-levels: $(echo $levels | wc -w) levels in $elapsed s (budget $budget s)"
if [ "$elapsed" -gt "$budget" ]; then
    echo "bot-levels: over the wall budget of $budget s"
    failed=1
fi
exit $failed
