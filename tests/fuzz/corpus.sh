#!/usr/bin/env bash
# Seeds one fuzz target's corpus from the repo's real files: tests/fuzz/corpus.sh TARGET DIR STEPPE_BINARY.
# The store seeds are made by the game itself (a fresh store, a full one and one a level's play wrote), sealed
# under tests/fuzz/store.key, the key the store target puts beside every input.
set -euo pipefail
cd "$(dirname "$0")/../.."
target=$1 dir=$2 steppe=$3
mkdir -p "$dir"
copy() { for file in "$@"; do [ -f "$file" ] && cp "$file" "$dir/$(echo "$file" | tr / _)"; done; return 0; }
case $target in
scene_loader)
    copy tests/fuzz/corpus/*.json tests/fixtures/scenes/*.json tests/fixtures/content/templates/*.json
    ;;
input_script)
    copy tests/fixtures/scripts/*.json tests/levels/scripts/*.json
    ;;
string_table)
    copy content/localization/*.json
    ;;
navmesh_bake)
    copy content/scenes/Level1.navmesh content/scenes/Level21.navmesh content/scenes/Level50.navmesh
    ;;
store_file)
    for kind in fresh full played; do
        folder=$(mktemp -d)
        cp tests/fuzz/store.key "$folder/install.key"
        chmod 600 "$folder/install.key"
        if [ "$kind" = fresh ]; then
            "$steppe" store --data-dir "$folder" set plain Seen 1 >/dev/null
            "$steppe" store --data-dir "$folder" delete plain Seen >/dev/null
        elif [ "$kind" = played ]; then
            "$steppe" --headless --scene Level1 --autoplay --frames 300 --data-dir "$folder" >/dev/null
        else
            for n in $(seq 1 40); do
                "$steppe" store --data-dir "$folder" set plain "Level$n" 1 >/dev/null
            done
            "$steppe" store --data-dir "$folder" set plain PlayerName "Tarvan Bey" >/dev/null
            "$steppe" store --data-dir "$folder" set plain Volume 0.75 >/dev/null
            "$steppe" store --data-dir "$folder" set guarded CurrentMoney 1250 >/dev/null
            "$steppe" store --data-dir "$folder" set guarded Arrows 30 >/dev/null
        fi
        cp "$folder/steppe.db" "$dir/$kind.db"
        rm -rf "$folder"
    done
    ;;
*)
    echo "corpus.sh: no target $target" >&2
    exit 2
    ;;
esac
# Kept findings seed the next run too: the fuzzer starts from what broke before.
if [ -d "tests/fuzz/regressions/$target" ]; then cp tests/fuzz/regressions/"$target"/* "$dir"/ 2>/dev/null || true; fi
