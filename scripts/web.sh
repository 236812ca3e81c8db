#!/usr/bin/env bash
# Builds the game for the browser into build-web/ and serves it on 127.0.0.1.
#   scripts/web.sh            install what is missing, build, serve (Ctrl-C stops the server)
#   scripts/web.sh --build    install and build only
#   WEB_PORT=8080             the port to serve on (default 8000)
# The libraries the game links are built from Debian's own sources (apt-get source) for WebAssembly, once,
# into ${XDG_CACHE_HOME:-~/.cache}/steppe/web/, one folder per library and version; a later run, from this
# clone or any other on the machine, reuses them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
serve=1
[ "${1:-}" = "--build" ] && serve=0

scripts/install-deps.sh --web

# Debian's emscripten finds acorn and its other Node modules only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${WEB_JOBS:-$(nproc)}
emver=$(dpkg-query -W -f='${Version}' emscripten)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/steppe/web
mkdir -p "$cache"

# apt-get source reads deb-src lines; the machine's own lists may have none, so a private list is kept in
# the cache, made from the machine's Debian mirrors.
apt_src() {
    local dir=$cache/apt
    if [ ! -f "$dir/ready" ]; then
        mkdir -p "$dir/parts" "$dir/lists/partial"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$dir/parts/debian.sources"
        else
            grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$dir/parts/debian.list"
        fi
        apt-get -qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/parts" \
            -o Dir::State::Lists="$dir/lists" update
        touch "$dir/ready"
    fi
    apt-get -qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/parts" \
        -o Dir::State::Lists="$dir/lists" source "$@"
}

# The source package and version of the library an installed -dev package came from.
source_of() {
    dpkg-query -W -f='${source:Package} ${source:Version}' "$1"
}

# fetch DEV_PACKAGE: unpacks its Debian source (with Debian's patches) under $cache/src; prints the folder.
fetch() {
    local name version dir
    read -r name version < <(source_of "$1")
    dir=$cache/src/${name}_$version
    if [ ! -d "$dir/tree" ]; then
        rm -rf "$dir"
        mkdir -p "$dir"
        (cd "$dir" && apt_src --download-only "$name=$version" >/dev/null 2>&1 &&
            dpkg-source --no-check -x ./*.dsc tree >/dev/null)
    fi
    echo "$dir/tree"
}

# prefix DEV_PACKAGE: the folder its WebAssembly build is installed into, keyed by both versions.
prefix() {
    local name version
    read -r name version < <(source_of "$1")
    echo "$cache/lib/${name}_${version}_emscripten_$emver"
}

emcmake_build() { # SRC PREFIX cmake-args...
    local src=$1 out=$2
    shift 2
    rm -rf "$out.build"
    emcmake cmake -S "$src" -B "$out.build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$out.log" 2>&1 || return 1
    cmake --build "$out.build" -j"$jobs" >>"$out.log" 2>&1 || return 1
    cmake --install "$out.build" >>"$out.log" 2>&1 || return 1
    rm -rf "$out.build"
}

build_bullet() {
    emcmake_build "$1" "$2" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
        -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}
build_recast() {
    emcmake_build "$1" "$2" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
        -DRECASTNAVIGATION_EXAMPLES=OFF
}
build_freetype() {
    emcmake_build "$1" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_harfbuzz() {
    emcmake_build "$1" "$2" -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_BUILD_UTILS=OFF \
        -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF
}
build_sdl2() {
    emcmake_build "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
# SQLite's one-file form is made from its source tree by its own (host) tools, then compiled for the web.
build_sqlite3() {
    local src=$1 out=$2 gen=$2.gen
    rm -rf "$gen"
    mkdir -p "$gen" "$out/lib/pkgconfig" "$out/include"
    (cd "$gen" && "$src/configure" >"$out.log" 2>&1 && make sqlite3.c >>"$out.log" 2>&1) || return 1
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_COLUMN_METADATA \
        -c "$gen/sqlite3.c" -o "$gen/sqlite3.o" >>"$out.log" 2>&1
    emar rcs "$out/lib/libsqlite3.a" "$gen/sqlite3.o"
    cp "$gen/sqlite3.h" "$gen/sqlite3ext.h" "$out/include/"
    local version
    version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$gen/sqlite3.h")
    printf 'prefix=%s\nName: SQLite\nDescription: SQL database engine\nVersion: %s\nLibs: -L${prefix}/lib -lsqlite3\nCflags: -I${prefix}/include\n' \
        "$out" "$version" >"$out/lib/pkgconfig/sqlite3.pc"
    rm -rf "$gen"
}
build_libsodium() {
    local src=$1 out=$2 b=$2.build
    rm -rf "$b"
    mkdir -p "$b"
    # Debian's source has no configure script of its own; Debian makes it at build time as well.
    [ -x "$src/configure" ] || (cd "$src" && autoreconf -fi >"$out.log" 2>&1) || return 1
    (cd "$b" && emconfigure "$src/configure" --host=wasm32-unknown-emscripten --prefix="$out" --disable-shared --enable-static \
        --without-pthreads --disable-ssp --disable-asm --disable-pie CFLAGS=-O2 >>"$out.log" 2>&1 &&
        emmake make -j"$jobs" >>"$out.log" 2>&1 && emmake make install >>"$out.log" 2>&1) || return 1
    rm -rf "$b"
}
build_fribidi() {
    local src=$1 out=$2 b=$2.build
    rm -rf "$b"
    mkdir -p "$b"
    # Its config.sub predates emscripten; automake's knows it. The tables come generated with the sources, so
    # nothing built here has to run on the build machine.
    cp /usr/share/automake-*/config.sub /usr/share/automake-*/config.guess "$src/"
    (cd "$b" && emconfigure "$src/configure" --host=wasm32-unknown-emscripten --prefix="$out" --disable-shared --enable-static \
        --disable-docs CFLAGS=-O2 >"$out.log" 2>&1 &&
        emmake make -C lib -j"$jobs" >>"$out.log" 2>&1 && emmake make -C lib install >>"$out.log" 2>&1 &&
        emmake make install-pkgconfigDATA >>"$out.log" 2>&1) || return 1
    rm -rf "$b"
}

# library DEV_PACKAGE BUILDER: built once per version; a failed build leaves no folder a later run trusts.
prefixes=()
library() {
    local out src
    out=$(prefix "$1")
    if [ ! -f "$out/.built" ]; then
        echo "web: building $(basename "$out") for WebAssembly (log: $out.log)"
        src=$(fetch "$1")
        rm -rf "$out"
        mkdir -p "$(dirname "$out")"
        if ! "$2" "$src" "$out"; then
            echo "web: $(basename "$out") failed; the end of its log:" >&2
            tail -20 "$out.log" >&2
            exit 1
        fi
        touch "$out/.built"
    fi
    prefixes+=("$out")
}

library libbullet-dev build_bullet
library librecast-dev build_recast
library libsqlite3-dev build_sqlite3
library libsodium-dev build_libsodium
library libfreetype-dev build_freetype
library libharfbuzz-dev build_harfbuzz
library libfribidi-dev build_fribidi
library libsdl2-dev build_sdl2

# Header-only libraries are the same files on every target: Debian's own, seen through a folder of their own
# so that nothing else of the machine's /usr/include reaches the web build.
headers=$cache/headers
mkdir -p "$headers"
ln -sfn /usr/include/nlohmann "$headers/nlohmann"
ln -sfn /usr/include/CLI "$headers/CLI"
ln -sfn /usr/include/stb "$headers/stb"

pc_path=
for p in "${prefixes[@]}"; do pc_path+="$p/lib/pkgconfig:$p/share/pkgconfig:"; done
prefix_path=$(IFS=';'; echo "${prefixes[*]}")
export PKG_CONFIG_LIBDIR=${pc_path%:}
# ccache, where the machine has it, serves a later build from any clone (paths taken relative to it).
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$root
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B build-web "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DSTEPPE_TESTS=OFF -DSTEPPE_BENCH=OFF \
    -DSTEPPE_WINDOW_LIBRARIES_ON_USE=OFF -DCMAKE_FIND_ROOT_PATH="$prefix_path" \
    -DSTEPPE_WEB_HEADERS="$headers" >/dev/null
cmake --build build-web -j"$jobs" --target steppe_web

if ((serve)); then
    port=${WEB_PORT:-8000}
    echo "web: the game is at http://127.0.0.1:$port/"
    exec python3 "$root/tools/web-serve" --root build-web/site --port "$port"
fi
