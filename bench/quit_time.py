#!/usr/bin/env python3
"""How long the viewer takes to end after a close request in a long frame.

Starts its own Xvfb (a free display, found with -displayfd), starts the viewer
with the given settings words, makes its window nearly as large as the screen
(the renderer's work per glyph grows with the window), waits into the first
frame, sends WM_DELETE_WINDOW through Xlib as a window manager does, and
prints the time from the flushed request to the viewer's exit, once per run:

    bench/quit_time.py [--viewer build/gl_sp] [--runs 4] [--screen 1920x1200]
                       [--wait 4] [WORDS ...]

    bench/quit_time.py rez=80 render_shell=0 follow_boost=1

With those words the frame is too large to keep (over 2^24 glyphs, known from
the count before anything is computed), so after the wait it is being drawn
glyph by glyph. Exits 1 if a run did not end with status 0 within 30 s.
Needs Xvfb, xdotool and libX11.
"""

import argparse
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time


class ClientMessage(ctypes.Structure):
    # XClientMessageEvent, padded to the size of an XEvent.
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
        ("pad", ctypes.c_char * 96),
    ]


def send_close_request(display_name, window):
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open display " + display_name)
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = window
    event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XFlush(display)
    flushed = time.monotonic()
    x.XCloseDisplay(display)
    return flushed


def start_xvfb(screen):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24", "-nolisten", "tcp"],
        pass_fds=[write_end],
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb gave no display")
    return xvfb, ":" + number


def one_run(args, display, env):
    viewer = subprocess.Popen([args.viewer] + args.words, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(viewer.pid)],
            env=env, capture_output=True, text=True, timeout=60,
        )
        window = found.stdout.split()[0]
        width, height = (int(v) for v in args.screen.split("x"))
        subprocess.run(["xdotool", "windowsize", "--sync", window, str(width - 40), str(height - 60)], env=env,
                       timeout=30)
        time.sleep(args.wait)
        flushed = send_close_request(display, int(window))
        status = viewer.wait(timeout=30)
        return status, 1000.0 * (time.monotonic() - flushed)
    except (subprocess.TimeoutExpired, IndexError):
        return None, None
    finally:
        if viewer.poll() is None:
            viewer.kill()
            viewer.wait()


def main():
    parser = argparse.ArgumentParser(description="the viewer's time from a close request to its exit")
    parser.add_argument("--viewer", default="build/gl_sp")
    parser.add_argument("--runs", type=int, default=4)
    parser.add_argument("--screen", default="1920x1200")
    parser.add_argument("--wait", type=float, default=4.0, help="seconds into the first frame")
    parser.add_argument("words", nargs="*")
    args = parser.parse_args()

    xvfb, display = start_xvfb(args.screen)
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    failed = False
    try:
        for run in range(1, args.runs + 1):
            status, took = one_run(args, display, env)
            if status != 0:
                print(f"run {run}: the viewer did not end with status 0 within 30 s (status {status})")
                failed = True
            else:
                print(f"run {run}: {' '.join(args.words)}: ended {took:.0f} ms after the close request")
    finally:
        xvfb.terminate()
        xvfb.wait()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
