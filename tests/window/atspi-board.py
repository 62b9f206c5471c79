#!/usr/bin/python3
"""The board as a screen reader finds it: the window (AtspiSubject.cpp) on an
Xvfb of the test's own, read over the accessibility bus (AT-SPI) of the
session bus the test runs under (dbus-run-session), as Orca reads it.

Usage: atspi-board.py SUBJECT. Exits 77 (skipped) where Xvfb is missing."""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

WAIT = 120  # seconds: a generous bound for a loaded machine, never a measure

SUBJECT_NAME = "window_atspi_subject"


def read_line(stream, what):
    ready, _, _ = select.select([stream], [], [], WAIT)
    if not ready:
        sys.exit(f"no {what} within {WAIT} s")
    return stream.readline().strip()


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = read_line(numbers, "display from Xvfb")
    return server, display


def until(what, found):
    """found() once it is true (the bus delivers in its own time), or the test fails."""
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        value = found()
        if value:
            return value
        time.sleep(0.05)
    sys.exit(f"never: {what}")


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def said(place):
    """A place as a screen reader says it: its name, and its description."""
    return place.name + (f" ({place.description})" if place.description else "")


class Subject:
    def __init__(self, program, display, runtime):
        environment = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime)
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        env=environment, text=True)
        if read_line(self.process.stdout, "start of the window") != "ready":
            sys.exit("the window did not start")

    def key(self, name):
        self.process.stdin.write(f"key {name}\n")
        self.process.stdin.flush()
        if read_line(self.process.stdout, f"answer to the key {name}") != "ok":
            sys.exit(f"the key {name} was not pressed")

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.write("quit\n")
            self.process.stdin.close()
            self.process.wait(WAIT)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == SUBJECT_NAME:
            return app
    return None


def check(app, failures):
    frame = app[0]
    boards = [a for a in descendants(frame) if a.name == "Le nombre"]
    if len(boards) != 1:
        failures.append(f"{len(boards)} groups named \"Le nombre\"")
        return None
    board = boards[0]
    if board.getRoleName() not in ("grouping", "panel"):
        failures.append(f"the board is a {board.getRoleName()}, not a group")
    if board.description != "Dans le nombre suivant, indiquez le chiffre des unités :":
        failures.append(f"the board's description is \"{board.description}\", not the prompt")
    # The cells and the slots are the board's, and nobody else's.
    for child in frame:
        if child is not None and child.name.startswith(("chiffre", "séparateur", "virgule")):
            failures.append(f"\"{child.name}\" is a child of the window, not of the board")
    names = [a.name for a in descendants(frame)]
    for name in ("Ajouter des zéros à gauche", "Ajouter des zéros à droite"):
        if name not in names:
            failures.append(f"no control named \"{name}\"")
    return board


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if not shutil.which("Xvfb"):
        print("no Xvfb: skipped")
        return 77
    server, display = start_xvfb()
    runtime = tempfile.mkdtemp()
    subject = None
    failures = []
    try:
        subject = Subject(sys.argv[1], display, runtime)
        app = until("the window on the accessibility bus", application)
        board = check(app, failures)
        if board is None:
            raise SystemExit("\n".join(failures))

        def places():
            return [p for p in board if p.getState().contains(pyatspi.STATE_SHOWING)]

        def focused():
            return [said(p) for p in board if p.getState().contains(pyatspi.STATE_FOCUSED)]

        # Cell 1 has the focus; two keys to the right, Space: cell 2 turns red.
        until("the focus on the first cell", lambda: focused() == ["chiffre 1"])
        subject.key("Right")
        subject.key("Right")
        subject.key("Space")
        until("cell 2 red", lambda: "chiffre 2 (en rouge)" in [said(p) for p in places()])
        wanted = ["chiffre 1", "pas de virgule entre 1 et 2", "chiffre 2 (en rouge)",
                  "pas de virgule entre 2 et 7", "chiffre 7", "virgule entre 7 et 3", "chiffre 3",
                  "pas de virgule entre 3 et 9", "chiffre 9", "pas de virgule entre 9 et 5", "chiffre 5",
                  "pas de virgule après 5", "pas de virgule", "pas de virgule", "pas de virgule"]
        read = [said(p) for p in places()]
        if read != wanted:
            failures.append("the board reads\n  " + "\n  ".join(read))
        if focused() != ["chiffre 2 (en rouge)"]:
            failures.append(f"focused: {focused()}, not cell 2")
        # The role itself: its name is "push button" in Debian 12's AT-SPI,
        # "button" in Debian 13's.
        if [p.getRole() for p in places()] != [pyatspi.ROLE_PUSH_BUTTON] * 15:
            failures.append("places of roles " + ", ".join(sorted({p.getRoleName() for p in places()})))
        # The focus a screen reader follows moves with the arrows, past the
        # end too; Home goes back to the first cell.
        subject.key("Right")
        until("the focus on the slot after cell 2", lambda: focused() == ["pas de virgule entre 2 et 7"])
        subject.key("End")
        until("the focus on slot 9", lambda: len(focused()) == 1 and places()[-1].getState().contains(
            pyatspi.STATE_FOCUSED))
        subject.key("Home")
        until("the focus back on cell 1", lambda: focused() == ["chiffre 1"])
    finally:
        if subject:
            subject.close()
        server.terminate()
        server.wait(WAIT)
        shutil.rmtree(runtime, ignore_errors=True)
    if failures:
        print("\n".join(failures))
        return 1
    print("the board reads in order, over AT-SPI")
    return 0


if __name__ == "__main__":
    sys.exit(main())
