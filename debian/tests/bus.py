"""Steps on the accessibility bus (AT-SPI) for the package's tests calculate.py
and speech.py: each waits for its event, at most WAIT seconds, and
a failure says which step went astray and what it saw."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WAIT = 60   # seconds for one step, enough on a machine under full load
who = sys.argv[0]   # the check's name, before its messages
step = "start"      # the step under way, set by the check
program = None      # rechner's process, once started: its end stops a wait


def fail(what):
    print(f"{who}: step \"{step}\": {what}; on the bus: {windows()}", file=sys.stderr)
    sys.exit(1)


def wait_until(condition, what):
    """Runs the event loop until condition() gives something but None or False,
    and returns it; fails after WAIT s or when rechner ends, saying what (a
    text, or a function giving one) it waited for."""
    deadline = time.monotonic() + WAIT
    context = GLib.MainContext.default()
    while True:
        try:
            found = condition()
        except GLib.Error:
            found = None
        if found is not None and found is not False:
            return found
        if program is not None and program.poll() is not None:
            fail(f"rechner ended with status {program.returncode} while waiting for {what() if callable(what) else what}")
        if time.monotonic() > deadline:
            fail(f"waited {WAIT} s for {what() if callable(what) else what}")
        context.iteration(False) or time.sleep(0.02)


def describe(accessible):
    if accessible is None:
        return "nothing"
    try:
        return f"\"{accessible.get_name()}\" ({accessible.get_role_name()})"
    except GLib.Error:
        return "an object that is gone"


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def windows():
    """The applications on the bus with their windows and those windows' states."""
    seen = []
    try:
        for app in children(Atspi.get_desktop(0)):
            for window in children(app):
                states = [Atspi.StateType(s).value_nick for s in window.get_state_set().get_states()]
                seen.append(f"{app.get_name()}: {describe(window)} {'/'.join(states)}")
    except GLib.Error as error:
        seen.append(f"(the bus did not answer: {error.message})")
    return "; ".join(seen) or "no window"


def named(node, name, role=None, depth=0):
    """The object called name (of that role) below node, or None."""
    if depth > 0 and node.get_name() == name and role in (None, node.get_role_name()):
        return node
    for child in children(node):
        if child is not None and (found := named(child, name, role, depth + 1)) is not None:
            return found
    return None


def form1():
    """Rechner's window Form1 on the bus, or None."""
    return named(Atspi.get_desktop(0), "Form1", depth=-1)
