#!/usr/bin/env bash
# Installs whatever the build, the game and the tests need from Debian's packages; skips what is there.
set -euo pipefail
packages=(build-essential cmake pkg-config libbullet-dev librecast-dev libsdl2-dev libepoxy-dev libfreetype-dev
    libharfbuzz-dev libfribidi-dev fonts-noto-core fonts-dejavu-core nlohmann-json3-dev libsqlite3-dev
    libsodium-dev libcli11-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev clang-14
    libclang-rt-14-dev xvfb xauth xdotool libgl1-mesa-dri clang-format python3)
# --web: also the browser build's toolchain and the browser its tests drive (scripts/web.sh).
if [ "${1:-}" = "--web" ]; then
    packages+=(emscripten chromium dpkg-dev tcl autoconf automake libtool)
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
