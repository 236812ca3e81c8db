#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the release build's suite, the whole suite again in
# the sanitizer tree (AddressSanitizer, UndefinedBehaviorSanitizer and leak checks, the soak included), each
# fuzz target for 30 s, the browser build and its tests, then the autoplay bot on every level. Each phase
# prints its wall time, and the total.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

started=$(date +%s)
phase_started=$started
phase_name=
# Ends the phase running and starts the next one, printing the time it took.
phase() {
    local now
    now=$(date +%s)
    [ -n "$phase_name" ] && echo "== phase $phase_name: $((now - phase_started)) s"
    phase_name=${1:-}
    phase_started=$now
    [ -n "$phase_name" ] && echo "== phase $phase_name"
    return 0
}
# The last phase's time and the total are printed however the run ends, a failed phase included.
finish() {
    local code=$?
    phase
    echo "== total: $(($(date +%s) - started)) s$([ "$code" = 0 ] || echo ", failed (exit $code)")"
}
trap finish EXIT

phase "set-up"
scripts/install-deps.sh

phase "release build"
scripts/build.sh

# The sanitizer tree (scripts/build-sanitizers.sh). SOAK_LEVELS (all sixty by default: every visit to the menu
# compared with the second) and FUZZ_SECONDS (30) shorten or lengthen its parts. To keep the whole run within
# the hour on two cores beside the browser build, each fuzz target runs 30 s and the sanitizer tree walks every
# sixth level in the fall check (the release tree walks all sixty; tools/fuzz-long fuzzes for an hour).
phase "sanitizer build"
scripts/build-sanitizers.sh

phase "fuzzing"
fuzz_seconds=${FUZZ_SECONDS:-30}
fuzz_work=$(mktemp -d)
for target in scene_loader input_script store_file string_table navmesh_bake; do
    tests/fuzz/corpus.sh "$target" "$fuzz_work/$target" build-fuzz/app/steppe
done
# Two at a time; a finding (a crash, a broken contract, an input over 5 s) is written to tests/fuzz/findings/
# and fails the phase: minimise it (-minimize_crash=1) and keep it under tests/fuzz/regressions/<target>/.
mkdir -p tests/fuzz/findings
fuzz() {
    local target=$1
    # A whole store is some 24 KB and a level's bake up to 60 KB: held to the others' length those targets
    # would see only cut-off files.
    local max_len=8192
    case $target in store_file | navmesh_bake) max_len=65536 ;; esac
    build-fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$fuzz_seconds" -timeout=5 -max_len="$max_len" \
        -dict=tests/fuzz/"$target".dict -artifact_prefix=tests/fuzz/findings/"$target"- -print_final_stats=1 \
        "$fuzz_work/$target" >"$fuzz_work/$target.log" 2>&1 || { tail -40 "$fuzz_work/$target.log"; return 1; }
    echo "fuzz_$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$fuzz_work/$target.log" |
        grep -o '[0-9]*$') inputs in ${fuzz_seconds} s, no finding"
}
export -f fuzz
export fuzz_work fuzz_seconds
printf '%s\n' scene_loader input_script store_file string_table navmesh_bake | xargs -P 2 -I{} bash -c 'fuzz {}'
rm -rf "$fuzz_work"
rmdir tests/fuzz/findings 2>/dev/null || true

phase "suite"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

phase "sanitizer suite"
soak_levels=${SOAK_LEVELS:-60}
echo "the soak plays $soak_levels level(s) of the campaign here (SOAK_LEVELS; the release bot below plays them all)"
# Mesa's driver stays loaded (preloaded) so that what it keeps for the process's life is still named at exit
# and meets the suppressions, instead of showing as leaks of an unloaded library.
(cd build-fuzz && env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/../tests/support/lsan-suppressions.txt" \
    LD_PRELOAD=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so \
    STEPPE_SANITIZER_TREE=1 STEPPE_SOAK=1 STEPPE_SOAK_LEVELS="$soak_levels" \
    ctest --output-on-failure -j"$jobs" --timeout 1200)

# Every benchmark for one short pass, so none can rot: the figures are printed, never compared.
phase "benchmarks"
for bench in build/bench/*/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $bench"
    "$bench" --benchmark_min_time=0.01 --benchmark_repetitions=1
done

# The browser build (its libraries come from the cache scripts/web.sh keeps) and the tests that play it in
# Debian's Chromium against the release build's own traces.
phase "web build"
WEB_JOBS=$jobs scripts/web.sh --build

phase "browser tests"
(cd tests/web && npm ci --no-audit --no-fund --silent && node --test --test-concurrency=1)

# The autoplay bot wins every level by inputs alone, in the release build (the script says how to shorten it).
# build/ is already the release build.
phase "bot"
BOT_BUILD=${BOT_BUILD:-build} scripts/bot-levels.sh

