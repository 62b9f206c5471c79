#!/usr/bin/python3
"""The installed program shows its window and quits cleanly.

Starts /usr/bin/virgulon on the display xvfb-run gives (no window manager),
waits for a top-level window of class "virgulon" to be mapped, checks its
title and size, then closes it as a window manager's close button does (a
WM_DELETE_WINDOW message) and requires the program to end with status 0 and
to have written nothing on its error output. Every wait is bounded
generously (a loaded machine may be slow), none is asserted on.
"""
import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

WAIT = 120  # seconds, at most, for the window to show and for the program to end


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def virgulon_window(screen):
    """The mapped top-level window of class virgulon, or None."""
    for window in screen.root.query_tree().children:
        try:
            wm_class = window.get_wm_class()
            mapped = window.get_attributes().map_state == X.IsViewable
        except Exception:  # a window gone meanwhile
            continue
        if wm_class and "virgulon" in wm_class and mapped:
            return window
    return None


def main():
    runtime = tempfile.mkdtemp(prefix="virgulon-runtime-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
    errors = tempfile.TemporaryFile()
    program = subprocess.Popen(["/usr/bin/virgulon"], env=env, stdin=subprocess.DEVNULL,
                               stdout=errors, stderr=errors)
    conn = display.Display()
    screen = conn.screen()
    deadline = time.monotonic() + WAIT
    window = None
    while window is None and time.monotonic() < deadline and program.poll() is None:
        time.sleep(0.2)
        window = virgulon_window(screen)
    if window is None:
        program.kill()
        fail("no window of virgulon shown (status %s)" % program.wait())
    title = window.get_wm_name()
    geometry = window.get_geometry()
    print("ok: window shown: title %r, %d x %d" % (title, geometry.width, geometry.height))
    if title != "Virgulon":
        fail("the window's title is %r, not 'Virgulon'" % title)
    if geometry.width < 200 or geometry.height < 150:
        fail("the window is only %d x %d" % (geometry.width, geometry.height))

    # Closed as by a window manager's close button.
    protocols = conn.intern_atom("WM_PROTOCOLS")
    delete = conn.intern_atom("WM_DELETE_WINDOW")
    window.send_event(event.ClientMessage(window=window, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0])))
    conn.flush()
    try:
        status = program.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        program.kill()
        fail("virgulon did not end within %d s of its window being closed" % WAIT)
    errors.seek(0)
    written = errors.read().decode(errors="replace")
    if written:
        print("virgulon wrote:\n" + written)
    if status != 0:
        fail("virgulon ended with status %d" % status)
    if written:
        fail("virgulon wrote on its output")
    print("ok: closed, virgulon ended with status 0, silent")


main()
