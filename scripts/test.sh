#!/bin/sh
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs all tests.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"
# Nothing of the run goes into the user's home, config, state, data or cache directories: the builds'
# tools and npm keep theirs in a home of the run's own (kept between runs for their caches), and the
# tests are started from an empty one that must stay empty (the test test_homes_kept_to), each test
# having a home of its own under build-test/test-homes.
home_of() {
    HOME=$1
    XDG_CONFIG_HOME=$1/.config XDG_STATE_HOME=$1/.local/state XDG_DATA_HOME=$1/.local/share XDG_CACHE_HOME=$1/.cache
    export HOME XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CACHE_HOME
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
}
home_of "$build/tools-home"
npm_config_cache=$XDG_CACHE_HOME/npm
export npm_config_cache
# The groups of scripts/packages.list: the game and its test build, the window on larger desktops, the
# installation and package tests.
"$root/scripts/install-deps.sh" build window tests desktop-tests install-tests
# The WebAssembly and ARM64 runners the cross tests compare with the native one; status 77: no toolchain.
for cross in wasm arm64; do
    status=0
    sh "$root/scripts/$cross.sh" || status=$?
    [ "$status" -eq 77 ] && echo "test.sh: no $cross toolchain: its cross test will be skipped"
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
done
# The browser page and its tests: emscripten and chromium where they can be installed (the test skips
# otherwise), playwright-core from the lock file; Node ships npm except Debian's own, which has it apart.
if "$root/scripts/install-deps.sh" page page-tests; then sh "$root/scripts/web.sh" build; fi
command -v npm >/dev/null 2>&1 || "$root/scripts/install-deps.sh" npm || true
[ -d "$root/tests/web/node_modules/playwright-core" ] || (cd "$root/tests/web" && npm ci --no-audit --no-fund) ||
    echo "playwright-core could not be installed: the browser tests will be skipped"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDURNAK_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
rm -rf "$build/watched-home"
mkdir -p "$build/watched-home"
HOME=$build/watched-home DURNAK_WATCHED_HOME=$build/watched-home
export HOME DURNAK_WATCHED_HOME
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CACHE_HOME
ctest --no-tests=error --output-on-failure -j"$(nproc)" --timeout 600
