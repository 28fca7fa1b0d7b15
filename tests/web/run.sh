#!/bin/sh
# The browser page's tests (web_test.mjs) in Debian's chromium, driven by playwright-core.
#
# Usage: run.sh PAGE_DIR DURNAK_HEADLESS DATA_DIR SOURCE_DIR [TEST_FILE]
# TEST_FILE, a file of tests/web (web_test.mjs unless given), is run with the same first four arguments
# (the server script in place of SOURCE_DIR) and SOURCE_DIR after them.
# Exit status 0 when every check passes, 1 on a failure, 77 when the page or the browser is not there
# (scripts/test.sh installs emscripten and chromium, builds the page and installs playwright-core).
set -u
page=$1
headless=$2
data=$3
source=$4
test_file=${5:-web_test.mjs}
here="$source/tests/web"

skip() {
    echo "SKIPPED: $*"
    exit 77
}
command -v emcc >/dev/null 2>&1 || skip "emscripten is not installed, so the page cannot be built"
[ -x "${DURNAK_CHROMIUM:-/usr/bin/chromium}" ] || skip "chromium is not installed"
command -v node >/dev/null 2>&1 || skip "node is not installed"
[ -d "$here/node_modules/playwright-core" ] || skip "playwright-core is not installed (npm ci in $here)"
if [ ! -f "$page/index.html" ] || [ ! -f "$page/durnak.wasm" ]; then
    echo "FAILED: no page in $page: build it with sh scripts/web.sh build"
    exit 1
fi
exec node "$here/$test_file" "$page" "$headless" "$data" "$source/web/serve.js" "$source"
