# WebAssembly with Debian's emscripten (the package's own CMake platform file), shared by the runner's
# build (scripts/wasm.sh) and the browser's. Link options for where the code runs are the caller's.
set(DURNAK_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "Where emscripten is installed")
include("${DURNAK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
