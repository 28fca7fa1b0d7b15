#!/bin/sh
# Installs what is missing and builds the WebAssembly durnak-headless into build-wasm/, run with
# `node build-wasm/durnak-headless.js` from a directory holding FONT.PCX and GRAPHICS.BIN.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build wasm || {
    echo "wasm.sh: cannot install the toolchain" >&2
    rm -f "$root/build-wasm/durnak-headless.js" # no stale runner for the cross test to find
    exit 77
}
# Debian's emscripten tools find their Node modules here also under a Node that is not Debian's.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_PATH
build="$root/build-wasm"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DDURNAK_WINDOW=OFF -DDURNAK_TESTS=OFF -DDURNAK_ZLIB=OFF -DDURNAK_DATA=OFF \
    -DCMAKE_EXE_LINKER_FLAGS="-sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1" \
    >/dev/null
cmake --build "$build" -j"$(nproc)" --target durnak-headless durnak-numbers
