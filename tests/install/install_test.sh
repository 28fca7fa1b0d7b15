#!/bin/sh
# The installed game: cmake --install into a staging directory, then the installed durnak started as a
# player would (tmux, no display): it finds its installed data, or the data in the current directory
# first; the desktop entry's command keeps its saves in the player's data directory; the options give
# their statuses; with a display reachable, --terminal still plays in the terminal, and the window
# bears the game's name and icon. The entry, the metainfo and the manual pages pass their validators and
# carry the package's version.
#
# Usage: install_test.sh BUILD_DIR WINDOW_ICON_DUMP VERSION
# Exit status 0 when all is well, 1 on a fault, 77 when a tool it needs is not installed.
set -u
. "$(dirname "$0")/game_in_tmux.sh"
build=$(absolute "$1")
icon_dump=$(absolute "$2")
version=$3

for tool in tmux desktop-file-validate gio appstreamcli man Xvfb xdotool xprop identify compare; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ "$(LC_ALL=C.UTF-8 locale charmap 2>/dev/null)" = UTF-8 ] || skip "there is no C.UTF-8 locale to play in"
[ -x "$build/durnak" ] || fail "no game in $build"

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-install.XXXXXX")
tmux_prepare
xvfb_pid=
cleanup() {
    tmux_stop
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
game=$stage/usr/bin/durnak
for file in usr/bin/durnak usr/bin/durnak-headless usr/share/durnak/FONT.PCX usr/share/durnak/GRAPHICS.BIN \
    usr/libexec/durnak/durnak-menu usr/share/applications/example.durnak.Durnak.desktop \
    usr/share/metainfo/example.durnak.Durnak.metainfo.xml usr/share/man/man6/durnak.6 \
    usr/share/man/man6/durnak-headless.6; do
    [ -f "$stage/$file" ] || fail "the installation has no $file"
done
for side in 16 24 32 48 64 128 256; do
    icon=$stage/usr/share/icons/hicolor/${side}x$side/apps/durnak.png
    [ -f "$icon" ] || fail "the installation has no $side x $side icon"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${side}x$side" ] || fail "$icon is not $side x $side"
done

echo "The icon is the player's cell as the game draws it, made larger without smoothing"
mkdir "$work/shot"
cp "$stage/usr/share/durnak/FONT.PCX" "$stage/usr/share/durnak/GRAPHICS.BIN" "$work/shot/"
(cd "$work/shot" && echo 'SPACE N A ENTER 4' | "$build/durnak-headless" --text-ascii screen.txt --png shot.png - >/dev/null 2>&1)
[ -f "$work/shot/shot.png" ] || fail "the runner made no picture of the map"
# The player's cell on the screen, and its 16 x 16 pixels in the picture.
at=$(player_cell "$work/shot/screen.txt")
[ -n "$at" ] || fail "no player on the map"
convert "$work/shot/shot.png" -crop "16x16+$((${at% *} * 16))+$((${at#* } * 16))" +repage "$work/player.png"
icons=$stage/usr/share/icons/hicolor
differ=$(compare -metric AE "$work/player.png" "$icons/16x16/apps/durnak.png" null: 2>&1)
[ "$differ" = 0 ] || fail "the 16 x 16 icon differs from the player's cell in $differ pixels"
for side in 32 48 64 128 256; do
    convert "$work/player.png" -scale "$((side * 100 / 16))%" "$work/player-$side.png"
    differ=$(compare -metric AE "$work/player-$side.png" "$icons/${side}x$side/apps/durnak.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "the $side x $side icon is not the player's cell with each pixel repeated ($differ)"
done

echo "The entry, the metainfo and the manual pages pass their validators"
desktop=$stage/usr/share/applications/example.durnak.Durnak.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$stage/usr/share/metainfo/example.durnak.Durnak.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
for page in durnak durnak-headless; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$stage/usr/share/man/man6/$page.6" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man -l $page.6 warns: $out"
    head -n 1 "$stage/usr/share/man/man6/$page.6" | grep -qF "\"The Durnak $version\"" ||
        fail "$page.6 does not name version $version: $(head -n 1 "$stage/usr/share/man/man6/$page.6")"
done
grep -qF "<release version=\"$version\"" "$stage/usr/share/metainfo/example.durnak.Durnak.metainfo.xml" ||
    fail "the metainfo's release is not version $version"

echo "Under a prefix with a space, a newline and quotes, the entry is valid and its command starts the game"
# (cmake itself cannot install under a backslash.)
odd_prefix="$work/My Games
\"it's\" \$HOME \`a\`;b"
cmake --install "$build" --prefix "$odd_prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install into an odd prefix failed: $(cat "$work/install.log")"
odd_entry=$odd_prefix/share/applications/example.durnak.Durnak.desktop
out=$(desktop-file-validate "$odd_entry" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate of $(grep '^Exec=' "$odd_entry"): $out"
# Started as a menu would start it: the launcher makes the player's data directory and starts the
# game, which without a display or a terminal says it needs a display.
env -u DISPLAY XDG_DATA_HOME="$work/odd_xdg" gio launch "$odd_entry" </dev/null >/dev/null 2>"$work/launch.err" ||
    fail "gio launch of $(grep '^Exec=' "$odd_entry"): $(cat "$work/launch.err")"
tries=0
until grep -q "needs a graphics display" "$work/launch.err"; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "the entry's command $(grep '^Exec=' "$odd_entry") did not start the game: \
$(cat "$work/launch.err")"
    sleep 0.1
done
[ -d "$work/odd_xdg/durnak" ] || fail "the entry's command did not make the player's data directory"
# A % cannot be named in an Exec line so that every desktop finds the program: such a prefix is refused.
cmake --install "$build" --prefix "$work/100%" >"$work/install.log" 2>&1 &&
    fail "cmake --install into a prefix with a % did not refuse it"
grep -q "holds a '%'" "$work/install.log" || fail "a prefix with a % is refused without saying why: $(cat "$work/install.log")"

echo "--help, --version and a bad argument"
# Each case: arguments, the status, the stream that must say something, and what its first line is.
check_option() {
    "$game" $1 >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [ "$status" -eq "$2" ] || fail "durnak $1 ended with status $status, not $2"
    [ "$(head -n 1 "$work/$3")" = "$4" ] || fail "durnak $1 first says: $(head -n 1 "$work/$3")"
    other=err
    [ "$3" = err ] && other=out
    [ -s "$work/$other" ] && fail "durnak $1 also wrote to std$other: $(cat "$work/$other")"
    return 0
}
check_option --help 0 out "Usage: durnak [--terminal | --slots | --help | --version]"
cp "$work/out" "$work/help.txt"
check_option --version 0 out "The Durnak 1.0 (04-Dec-01)"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "durnak --version says more than its line"
check_option --bogus 2 err "durnak: unknown argument '--bogus'"
grep -qx "Usage: durnak \[--terminal | --slots | --help | --version\]" "$work/err" ||
    fail "no usage line after a bad argument"
check_option "--terminal --help" 2 err "durnak: too many arguments"
check_option -h 0 out "Usage: durnak [--terminal | --slots | --help | --version]"
cmp -s "$work/out" "$work/help.txt" || fail "durnak -h says other than --help"
# Asked for the terminal with no terminal at either end: said plainly, nothing else tried.
check_option --terminal 1 err "durnak: --terminal needs a terminal for its input and output"

# Standard output lost: a failure, said on standard error.
for lost in "--help >/dev/full" "--version >/dev/full" "--help >&-"; do
    (eval "exec \"\$game\" $lost") </dev/null 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] && grep -q "^durnak: cannot write standard output" "$work/err" ||
        fail "durnak $lost: status $status, $(cat "$work/err")"
done

nodisplay="env -u DISPLAY"

echo "Started from an empty directory, the installed game finds its installed data"
mkdir "$work/empty"
shows_title "$work/empty" "$nodisplay '$game'" "from an empty directory"
[ -z "$(ls "$work/empty")" ] || fail "the game left files in the empty directory: $(ls "$work/empty")"

echo "Data files in the current directory come first, both from there"
# A broken glyph sheet here is the one read: the installed one is not tried instead.
mkdir "$work/broken"
printf 'not a picture' >"$work/broken/FONT.PCX"
cp "$stage/usr/share/durnak/GRAPHICS.BIN" "$work/broken/"
start_in "$work/broken" "$nodisplay '$game'"
wait_for_end 1 "a broken FONT.PCX in the current directory"
grep -q "FONT.PCX is missing or is not a readable 8-bit PCX image" "$work/game.err" ||
    fail "a broken FONT.PCX here is not reported: $(cat "$work/game.err")"
# The tile file alone here: the glyph sheet is looked for here too, and is missing.
rm "$work/broken/FONT.PCX"
start_in "$work/broken" "$nodisplay '$game'"
wait_for_end 1 "GRAPHICS.BIN alone in the current directory"
grep -q "FONT.PCX is missing" "$work/game.err" || fail "a missing FONT.PCX here is not reported: $(cat "$work/game.err")"
# A link to nothing here is a broken glyph sheet, not a missing one to look for elsewhere.
mkdir "$work/dangling"
ln -s "$work/nowhere" "$work/dangling/FONT.PCX"
start_in "$work/dangling" "$nodisplay '$game'"
wait_for_end 1 "a FONT.PCX in the current directory that links to nothing"
grep -q "FONT.PCX is missing" "$work/game.err" || fail "a dangling FONT.PCX link here is not reported: $(cat "$work/game.err")"
# Good copies here play.
cp "$stage/usr/share/durnak/FONT.PCX" "$work/broken/"
shows_title "$work/broken" "$nodisplay '$game'" "with the data files in the current directory"

echo "durnak-headless reads only the current directory"
(cd "$work/empty" && echo SPACE | "$stage/usr/bin/durnak-headless" - >/dev/null 2>"$work/headless.err")
status=$?
[ "$status" -eq 1 ] && grep -q "FONT.PCX is missing" "$work/headless.err" ||
    fail "the installed runner in an empty directory: status $status, $(cat "$work/headless.err")"

echo "A build tree's game finds the data files beside it"
shows_title "$work/empty" "$nodisplay '$build/durnak'" "the build tree's game from an empty directory"

echo "The desktop entry's command saves in the player's data directory, and loads from there"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
case $exec_line in
/usr/*) ;;
*) fail "the entry's Exec line is not an installed path: $exec_line" ;;
esac
staged_exec=$stage$exec_line
[ -x "$staged_exec" ] || fail "the entry's command $exec_line is not installed"
xdg=$work/xdg
start_in "$work/empty" "$nodisplay XDG_DATA_HOME='$xdg' HOME='$work/home' '$staged_exec'"
play "a new game from the menu" "$title" Space "Do you want to Load a game" n \
    "Please enter a name for your character" f "F-------" r "Fr------" e "Fre-----" d "Fred----" Enter \
    "Warrior" 4 "Which direction" 5 "Wilt thou leave the durnak" y "Enter a game slot 0-9" 3 \
    "Play again? Y/N" n
wait_for_end 0 "saving at the castle"
[ -f "$xdg/durnak/DURNAK3.DAT" ] || fail "no save in $xdg/durnak: $(ls -R "$xdg" 2>&1)"
[ "$(wc -c <"$xdg/durnak/DURNAK3.DAT")" -eq 932 ] || fail "the save is not 932 bytes"
[ -e "$work/home" ] && fail "with XDG_DATA_HOME set, the game made $work/home"
[ -z "$(ls "$work/empty")" ] || fail "the menu's game wrote in the directory it was started from"
start_in "$work/empty" "$nodisplay XDG_DATA_HOME='$xdg' HOME='$work/home' '$staged_exec'"
play "the saved game from the menu" "$title" Space "Do you want to Load a game" y "Enter a game slot 0-9" 3 \
    "Fred the Warrior" q "Are you sure you want to quit" y "Play again? Y/N" n
wait_for_end 0 "quitting the loaded game"
# --slots through the menu's command lists the slots of the player's data directory.
(cd "$work/empty" && env XDG_DATA_HOME="$xdg" HOME="$work/home" "$staged_exec" --slots >"$work/slots.txt" 2>&1) ||
    fail "the menu's command with --slots failed: $(cat "$work/slots.txt")"
head -n 1 "$work/slots.txt" | grep -qxF "The save slots in $xdg/durnak:" ||
    fail "the menu's --slots lists another directory: $(head -n 1 "$work/slots.txt")"
grep -qx "3  Fred the Warrior" "$work/slots.txt" || fail "the menu's --slots does not show slot 3: $(cat "$work/slots.txt")"
# Without XDG_DATA_HOME the saves go under ~/.local/share.
shows_title "$work/empty" "env -u DISPLAY -u XDG_DATA_HOME HOME='$work/home' '$staged_exec'" "the menu's command without XDG_DATA_HOME"
[ -d "$work/home/.local/share/durnak" ] || fail "without XDG_DATA_HOME, ~/.local/share/durnak was not made"
# Without HOME either there is nowhere to keep the saves: the launcher says so and starts nothing.
env -u DISPLAY -u XDG_DATA_HOME -u HOME "$staged_exec" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] && grep -q "^durnak-menu: neither XDG_DATA_HOME nor HOME" "$work/err" ||
    fail "the menu's command without HOME and XDG_DATA_HOME: status $status, $(cat "$work/err")"

echo "With a display reachable, --terminal plays in the terminal; the window bears the name and icon"
start_xvfb 640x480x24 || fail "$start_problem"
display=$xvfb_display
# The server keeps what a client left once it has gone: one that reset itself then would refuse whoever
# connects meanwhile, and the window game would play in the terminal instead.
DISPLAY=$display xprop -root -f DURNAK_KEPT 8s -set DURNAK_KEPT yes
DISPLAY=$display xprop -root DURNAK_KEPT 2>&1 | grep -qF '"yes"' ||
    fail "the X server resets itself when its last client leaves"
start_in "$work/empty" "DISPLAY=$display '$game' --terminal"
wait_for_text "$title" "--terminal with a display"
[ -z "$(DISPLAY=$display xdotool search --name 'The Durnak' 2>/dev/null)" ] ||
    fail "--terminal opened a window as well"
tm send-keys -t durnak C-c
wait_for_end 130 "Ctrl-C at the title in the terminal"

# The SDL2 window by default (where the game was built with it), the Allegro one with --allegro: each
# with its name and icon, the window's class saying whose window it is.
window_cases="--allegro:allegro"
ldd "$game" | grep -q libSDL2 && window_cases=":durnak $window_cases"
for window_case in $window_cases; do
    option=${window_case%%:*} class=${window_case#*:}
    start_in "$work/empty" "DISPLAY=$display '$game' $option"
    tries=0
    until window=$(DISPLAY=$display xdotool search --name '^The Durnak$' 2>/dev/null | head -n 1) && [ -n "$window" ]; do
        [ -f "$work/status" ] && fail "the window game ($class) ended: $(game_report)"
        # A game that could not reach the display plays in the terminal instead: no window will come.
        shown_text | grep -qF "$title" &&
            fail "the window game ($class, DISPLAY=$display) plays in the terminal: $(game_report); $(xvfb_report)"
        tries=$((tries + 1))
        [ "$tries" -le 240 ] || fail "no window named The Durnak within 60 s ($class): $(game_report); $(xvfb_report)"
        sleep 0.25
    done
    DISPLAY=$display xprop -id "$window" WM_CLASS | grep -q "\"$class\"" ||
        fail "the window is not the $class one: $(DISPLAY=$display xprop -id "$window" WM_CLASS)"
    # The icon the window manager is given is the installed 48 x 48 one, pixel for pixel.
    # A window is named when it is made and given its icon just after: the icon may be a moment behind.
    tries=0
    until DISPLAY=$display "$icon_dump" "$window" "$work/window_icon.ppm" 2>"$work/icon_dump.err"; do
        tries=$((tries + 1))
        [ "$tries" -le 40 ] || fail "the $class window's icon cannot be read: $(cat "$work/icon_dump.err")"
        sleep 0.25
    done
    differ=$(compare -metric AE "$work/window_icon.ppm" "$stage/usr/share/icons/hicolor/48x48/apps/durnak.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "the $class window's icon differs from the installed 48 x 48 icon in $differ pixels"
    shown_text | grep -qF "$title" && fail "the window game ($class) drew in the terminal too"
    tm send-keys -t durnak C-c
    wait_for_end 130 "Ctrl-C to the $class window game"
done

echo "the installed game works as installed"
exit 0
