"""Drives a program in a pseudo-terminal of 80 x 28, for the terminal rows of bench/run.sh.

usage: python3 pty_run.py keys GAME DIR N   the game in DIR: title, no load, then N keys at the name
                                            prompt (a letter, then Backspace, ...); prints, one a line,
                                            the milliseconds from each key to the first byte drawn
       python3 pty_run.py run DIR CMD...    CMD in DIR until it ends, its output read and dropped
"""
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time


def start(argv, workdir):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 28, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color")
    env.pop("DISPLAY", None)  # the terminal, not the window
    child = subprocess.Popen(argv, cwd=workdir, env=env, stdin=slave, stdout=slave, stderr=slave,
                             start_new_session=True,
                             preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    return child, master


def drain(master, quiet):
    """Reads until nothing has come for `quiet` seconds; False once the terminal is gone."""
    while True:
        ready, _, _ = select.select([master], [], [], quiet)
        if not ready:
            return True
        try:
            if not os.read(master, 65536):
                return False
        except OSError:
            return False


def keys(game, workdir, count):
    child, master = start([game], workdir)
    drain(master, 1.0)
    for key in (b" ", b"n"):  # past the title and the load question, to the name
        os.write(master, key)
        drain(master, 0.5)
    for i in range(count):
        start_time = time.perf_counter()
        os.write(master, b"a" if i % 2 == 0 else b"\x7f")
        select.select([master], [], [], 2.0)
        print("%.3f" % (1000 * (time.perf_counter() - start_time)))
        drain(master, 0.05)
    child.send_signal(signal.SIGTERM)
    drain(master, 0.5)
    child.wait()


def run(workdir, argv):
    child, master = start(argv, workdir)
    while drain(master, 1.0) and child.poll() is None:
        pass
    child.wait()


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "keys":
        keys(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif len(sys.argv) >= 4 and sys.argv[1] == "run":
        run(sys.argv[2], sys.argv[3:])
    else:
        sys.exit(__doc__)
