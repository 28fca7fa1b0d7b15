#!/bin/sh
# A game played with a game controller in the SDL2 window (Xvfb), SDL's virtual joystick standing in
# for the pad: its buttons answer the title, the load question and the slot; the direction pad and the
# stick step along the path, diagonals included; the pad pulled out mid-game leaves the keyboard
# playing, and plugged in again plays on; a fight is answered by its buttons alone. Every picture
# against the headless runner given the keys the buttons stand for.
#
# Usage: window_pad_test.sh DURNAK_PAD_DRIVER DURNAK_HEADLESS DATA_DIR
# Exit status 0 when all agrees, 1 on a difference, 77 when Xvfb or a tool is missing.
set -u

. "$(dirname "$0")/compare_prelude.sh"

# The pad's driver plays in the SDL2 window.
backend=sdl
. "$(dirname "$0")/window_game.sh"
need_tools Xvfb xdotool import convert compare
make_work pad
# The picture is the whole 640x480 screen.
start_desktop 640x480

# Waits until the screen shows the runner's picture for the tokens so far; a slow game gets 20 s.
expect_picture() {
    render_expected --png ../expected.png
    cp "$work/expected.png" "$work/want.png"
    await_picture 80 "the screen" shoot_screen
}

# A command to the pad's driver.
pad() { echo "$*" >&3; }

# The buttons of the direction pad, and a lean of the stick, for a move key.
dpad_for() {
    case $1 in
    8) echo dpup ;; 2) echo dpdown ;; 4) echo dpleft ;; 6) echo dpright ;;
    7) echo dpup dpleft ;; 9) echo dpup dpright ;; 1) echo dpdown dpleft ;; 3) echo dpdown dpright ;;
    esac
}
stick_for() {
    case $1 in
    8) echo 0 -32768 ;; 2) echo 0 32767 ;; 4) echo -32768 0 ;; 6) echo 32767 0 ;;
    7) echo -32768 -32768 ;; 9) echo 32767 -32768 ;; 1) echo -32768 32767 ;; 3) echo 32767 32767 ;;
    esac
}

# The runner's screen after the tokens so far, two characters a cell; and as text, a character a cell.
runner_screen() {
    render_expected --text-ascii ../screen.txt
    cat "$work/screen.txt"
}
runner_text() { runner_screen | sed 's/\(.\)./\1/g'; }

make_saved_world
mkfifo "$work/pad"
launch_game ../pad
# Opened once the driver reads it, after the library has started.
exec 3>"$work/pad"
expect_picture

echo "The pad plugged in at the title: its buttons give the keys each prompt offers"
pad attach
pad sleep 300
pad when SPACE
pad press a
tokens="SPACE"
expect_picture
pad when YN
pad press a
pad when 0123456789
# The top face button gives the fourth digit offered.
pad press y
tokens="$tokens Y 3"
expect_picture

echo "Along the path: the direction pad, diagonals as two buttons at once, and the stick"
path_keys=$(runner_screen | path_keys_from /dev/stdin)
[ -n "$path_keys" ] || fail "no path square next to the castle in the saved world"
for key in $path_keys; do
    pad when 5EQ
    pad press $(dpad_for "$key")
    tokens="$tokens $key"
    expect_picture
done
# One step back along the way, with the stick.
case ${path_keys% } in
*6) back=4 ;; *9) back=1 ;; *3) back=7 ;;
esac
pad when 5EQ
pad stick $(stick_for "$back") 60
tokens="$tokens $back"
expect_picture

echo "The pad pulled out: the keyboard plays on; plugged in again, the pad does"
pad detach
pad sleep 300
xdotool key e
tokens="$tokens e"
expect_picture
pad attach
pad sleep 300
pad when SPACE
pad press a
tokens="$tokens SPACE"
expect_picture

echo "A fight answered by the buttons alone"
# Off the path, the runner says where a fight begins; the pad walks there.
found=no
for key in 2 2 2 2 8 8 8 8 8 8 8 8 2 2 2 2; do
    pad when 5EQ
    pad press $(dpad_for "$key")
    tokens="$tokens $key"
    if runner_text | grep -q "Strike Quickly\|You have surprise"; then
        found=yes
        break
    fi
done
[ "$found" = yes ] || fail "no fight met on the walk '$tokens'"
# Each timed prompt gets its first key, the bottom face button: A to attack, H to strike at the head.
rounds=0
while :; do
    screen=$(runner_text)
    case $screen in
    *"Strike Quickly"*) pad when HBLS && pad press a && tokens="$tokens H" ;;
    *"You have surprise"*) pad when AR && pad press a && tokens="$tokens A" ;;
    *) break ;;
    esac
    rounds=$((rounds + 1))
    [ "$rounds" -le 60 ] || fail "the fight goes on after 60 answers"
done
expect_picture
echo "the fight took $rounds answers"

kill -s TERM "$game_pid"
expect_status 143 SIGTERM

echo "the pad plays as the keys it stands for"
exit 0
