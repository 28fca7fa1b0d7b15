#!/bin/sh
# Installs what is missing, builds the game as a web page into build-web/ (start page
# build-web/index.html) and serves it on 127.0.0.1 at the port it prints. `sh scripts/web.sh build`
# only builds; any static server can serve build-web/.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-serve}
case $mode in
build | serve) ;;
*)
    echo "usage: sh scripts/web.sh [build]" >&2
    exit 2
    ;;
esac
"$root/scripts/install-deps.sh" build page
# Debian's emscripten tools find their modules there, also under a Node that is not Debian's.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_PATH

page="$root/build-web"
# The build trees stay out of the page's folder, which holds only what is served.
trees="$root/build-web-trees"
# The data files, the icons and the page's options come from the native tools; only the page itself is
# WebAssembly.
cmake -S "$root" -B "$trees/native" -DCMAKE_BUILD_TYPE=Release -DDURNAK_TESTS=OFF -DDURNAK_WINDOW=OFF >/dev/null
cmake --build "$trees/native" --target data_files icon_files page_options -j"$(nproc)"
cmake -S "$root" -B "$trees/wasm" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DDURNAK_PAGE=ON -DDURNAK_ZLIB=OFF -DDURNAK_DATA=OFF -DDURNAK_TESTS=OFF -DDURNAK_WINDOW=OFF \
    -DDURNAK_DATA_FILES_DIR="$trees/native" -DDURNAK_PAGE_DIR="$page" >/dev/null
cmake --build "$trees/wasm" -j"$(nproc)"
echo "The page is built: $page/index.html"
[ "$mode" = build ] && exit 0
exec node "$root/web/serve.js" "$page"
