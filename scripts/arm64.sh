#!/bin/sh
# Installs what is missing and builds an ARM64 durnak-headless into build-arm64/, statically linked, run
# with `qemu-aarch64 build-arm64/durnak-headless` from a directory holding FONT.PCX and GRAPHICS.BIN.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build arm64 || {
    echo "arm64.sh: cannot install the toolchain" >&2
    rm -f "$root/build-arm64/durnak-headless" # no stale runner for the cross test to find
    exit 77
}
build="$root/build-arm64"
cmake -S "$root" -B "$build" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
    -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++ -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-static \
    -DDURNAK_WINDOW=OFF -DDURNAK_TESTS=OFF -DDURNAK_ZLIB=OFF -DDURNAK_DATA=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target durnak-headless durnak-numbers
