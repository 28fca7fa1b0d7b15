#!/bin/sh
# The README's pictures of the map's symbols (docs/symbols/) against those mksymbols draws now: the same
# files, pixel for pixel.
#
# Usage: symbols_test.sh MADE_DIR COMMITTED_DIR
# Exit status 0 when they agree, 1 on a difference, 77 without ImageMagick's compare.
set -u
made=$1
committed=$2
command -v compare >/dev/null 2>&1 || { echo "SKIPPED: ImageMagick's compare is not installed"; exit 77; }
[ "$(cd "$made" && ls)" = "$(cd "$committed" && ls)" ] ||
    { echo "FAILED: $committed holds other pictures than mksymbols makes: cp $made/*.png $committed/"; exit 1; }
for picture in "$made"/*.png; do
    name=$(basename "$picture")
    differing=$(compare -metric AE "$picture" "$committed/$name" null: 2>&1)
    [ "$differing" = 0 ] ||
        { echo "FAILED: $name differs in ${differing} pixels: cp $made/*.png $committed/"; exit 1; }
done
echo "the README's $(ls "$made" | wc -l) symbols are those the game draws"
