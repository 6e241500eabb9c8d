#!/usr/bin/env bash
# Builds the game for a web browser with Debian's Emscripten into
# build/wasm, and puts the static page together in build/web: the module
# (selvarinth.js, selvarinth.wasm), the demo game image SLVR52_F.EXP and
# everything of the tree's web/ folder (the page itself). The build-time
# tools run on this machine: they come from the native build in
# build/release, which is made or brought up to date first.
#
#   bash scripts/build-web.sh           # the module and the page
#   bash scripts/build-web.sh --tests   # and the test programs (ctest --test-dir build/wasm)
set -euo pipefail
cd "$(dirname "$0")/.."

[ -n "${SELVARINTH_SETUP_DONE:-}" ] || bash scripts/setup.sh
jobs=${SELVARINTH_JOBS:-$(nproc)}
targets=(--target selvarinth_page)
[ "${1:-}" = "--tests" ] && targets=()

if [ ! -f build/release/CMakeCache.txt ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVARINTH_WERROR=ON
fi
cmake --build build/release -j "$jobs" --target host_tools

# emcc finds its JavaScript parser (acorn) among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
cmake -S . -B build/wasm -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
  -DCMAKE_BUILD_TYPE=Release -DSELVARINTH_WERROR=ON -DSELVARINTH_BENCH=OFF \
  -DSELVARINTH_HOST_BUILD="$PWD/build/release"
cmake --build build/wasm -j "$jobs" "${targets[@]}"

rm -rf build/web
mkdir -p build/web
cp build/wasm/bin/selvarinth.js build/wasm/bin/selvarinth.wasm build/web/
image=$(sed -n 's/^set(SELVARINTH_HOST_GAME_IMAGE "\(.*\)")$/\1/p' build/release/host-build.cmake)
cp "$image" build/web/SLVR52_F.EXP
[ -d web ] && cp -R web/. build/web/
wasm_bytes=$(stat -c %s build/web/selvarinth.wasm)
gzip_bytes=$(gzip -9 -c build/web/selvarinth.wasm | wc -c)
echo "build-web.sh: the page is in build/web (selvarinth.wasm $wasm_bytes bytes, $gzip_bytes gzipped)"
