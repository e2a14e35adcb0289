#!/usr/bin/python3
# Drives the calculator by keyboard for debian/tests/speech, waiting for the
# focus on the accessibility bus before each key and for Orca's words after it.
# Usage: speech.py PROGRAM PROGRAM_LOG SPEECHD_LOG TRIES all|errors allowed|none
# (none: no utterance may be the role word alone)
import html
import os
import re
import signal
import subprocess
import sys

import bus
from bus import Atspi, GLib, describe, fail, wait_until

program, program_log, speech_log = sys.argv[1], sys.argv[2], sys.argv[3]
tries, keys, roles = int(sys.argv[4]), sys.argv[5], sys.argv[6]
bus.who = "speech"
focused = None   # the object that last took the focus


def on_focus(event):
    global focused
    if event.detail1 == 1:
        focused = event.source


def focus_name():
    try:
        return focused.get_name() if focused is not None else None
    except GLib.Error:
        return None


def press(key):
    subprocess.run(["xdotool", "key", key], check=True)


# The speech server's log: a "Queueing message |…|" line (SSML) each.
queued = re.compile(r"Queueing message \|(.*)\| with priority")
tag = re.compile(r"<[^>]*>")
spoken = []
log = None


def utterances():
    """Everything said so far, read on from where the last call stopped."""
    global log
    if log is None:
        if not os.path.exists(speech_log):
            return spoken
        log = open(speech_log, "rb")
    for line in iter(log.readline, b""):
        if not line.endswith(b"\n"):   # unfinished: read again next time
            log.seek(-len(line), os.SEEK_CUR)
            break
        spoken.extend(html.unescape(tag.sub("", u)) for u in queued.findall(line.decode("utf-8", "replace")))
    return spoken


def said(text):
    return sum(text in u for u in utterances())


def wait_spoken(text, times=1):
    wait_until(lambda: said(text) >= times,
               lambda: f"Orca to say \"{text}\" ({times}. time); it said lately: {utterances()[-6:]}")


def focus_on(name, backwards=False):
    """Tabs (or shift+Tabs) until `name` has the focus, and waits for Orca to name it."""
    bus.step = f"Tab to \"{name}\""
    named = said(name)
    for _ in range(40):
        if focus_name() == name:
            break
        before = focused
        press("shift+Tab" if backwards else "Tab")
        wait_until(lambda: focused is not before, f"the focus to leave {describe(before)}")
    else:
        fail(f"after 40 presses the focus is on {describe(focused)}")
    if said(name) == named:
        wait_spoken(name, named + 1)


def click(name, effect):
    bus.step = f"Space on \"{name}\""
    press("space")
    wait_spoken(effect)


listener = Atspi.EventListener.new(on_focus)
listener.register("object:state-changed:focused")
# Orca is ready once it has said its welcome.
wait_until(lambda: len(utterances()) > 0, "Orca's first words")

env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
calculator = bus.program = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=open(program_log, "w"))
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
try:
    bus.step = "the window opens"
    wait_until(lambda: focus_name() == "Variable 1", "the focus in Variable 1")
    wait_spoken("Form1")
    if keys == "all":
        focus_on("7"); click("7", "Variable 1: 7")
        focus_on("Plus"); click("Plus", "Operator: plus")
        focus_on("5", backwards=True); click("5", "Variable 2: 5")
        focus_on("Gleich"); click("Gleich", "Resultat: 12")
        focus_on("Variable 1")
    bus.step = "typing \"abc\" into Variable 1"
    field = focused
    press("ctrl+a")
    subprocess.run(["xdotool", "type", "abc"], check=True)
    wait_until(lambda: Atspi.Text.get_text(field, 0, -1) == "abc",
               f"Variable 1 to hold \"abc\", not \"{Atspi.Text.get_text(field, 0, -1)}\"")
    focus_on("sqrt, Quadratwurzel", backwards=True)
    for box in range(1, tries + 1):
        bus.step = f"Space on \"sqrt\", box {box}"
        press("space")
        wait_until(lambda: focus_name() == "OK", f"the box's OK key to take the focus, not {describe(focused)}")
        wait_spoken("Keine Zahl: „abc“", box)
        bus.step = f"Return in box {box}"
        press("Return")
        wait_until(lambda: focus_name() == "sqrt, Quadratwurzel", f"the focus back on sqrt, not {describe(focused)}")
        # Orca names nothing when the box goes: away and back, to hear it caught up.
        focus_on("Umrechnung in Dezimal", backwards=True)
        focus_on("sqrt, Quadratwurzel")
    bus.step = "all Orca said"
    errors = said("Keine Zahl: „abc“")
    alone = [u for u in utterances() if roles == "none" and re.fullmatch(r"\s*(Benachrichtigung|notification)[ .]*", u, re.I)]
    if errors != tries or alone:
        fail(f"the error message {errors} times for {tries} boxes, the role word alone {len(alone)} times: {utterances()}")
    print(f"speech: Orca ({os.environ.get('LANGUAGE')}) says the keys' effects and the error message once for each of {tries} boxes:",
          *[f"    {u}" for u in utterances() if re.search("Variable|Operator|Resultat|Keine Zahl", u)][:12], sep="\n")
finally:
    calculator.terminate()
    calculator.wait()
