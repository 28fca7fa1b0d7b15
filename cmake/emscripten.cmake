# The WebAssembly toolchain: Debian's emscripten, whose own CMake platform file does the work.
# Debian's emscripten tools find their Node modules with NODE_PATH=/usr/share/nodejs (the scripts set it).
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(DURNAK_EMSCRIPTEN_ROOT $ENV{EMSCRIPTEN_ROOT})
else()
  set(DURNAK_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include(${DURNAK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
