#!/usr/bin/env python3
"""Runs a program beside a settings portal on the session bus (start it under
dbus-run-session) that answers as xdg-desktop-portal answers, for what no
portal installed with the tests answers (GNOME's settings are the real
portal's: gnome-portal.sh). LOOK is "appearance", a newer portal's
org.freedesktop.appearance contrast 1 (Debian 12's has none); "dark", a
colour scheme that prefers dark (color-scheme 1, as Plasma 5's portal gives
a dark colour scheme to programs its Qt 6 has no theme for); or "silent", a
portal that takes ReadAll and never answers (as a backend that hangs
outside its own desktop does). ReadAll answers, SettingChanged tells each
change. The tests change a setting through an interface of their own,
org.rechner.TestPortal's Set(group, key, value), which no real portal has.
Exits with the program's status.

Usage: fake-portal.py LOOK PROGRAM [ARGUMENTS...]"""
import subprocess
import sys
import threading

from gi.repository import Gio, GLib

INTERFACES = """<node>
<interface name="org.freedesktop.portal.Settings">
  <method name="ReadAll"><arg type="as" direction="in"/><arg type="a{sa{sv}}" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
</interface>
<interface name="org.rechner.TestPortal">
  <method name="Set"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/></method>
</interface>
</node>"""
LOOKS = {
    "appearance": {"org.freedesktop.appearance": {"color-scheme": GLib.Variant("u", 0),
                                                  "contrast": GLib.Variant("u", 1)}},
    "dark": {"org.freedesktop.appearance": {"color-scheme": GLib.Variant("u", 1)}},
    "silent": {},
}

settings = LOOKS[sys.argv[1]]
unanswered = []
program = sys.argv[2:]
status = 1
loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
PATH = "/org/freedesktop/portal/desktop"


def wanted(group, patterns):
    return not patterns or any(group == p or (p.endswith("*") and group.startswith(p[:-1])) for p in patterns)


def call(_bus, _sender, _path, interface, method, parameters, invocation):
    if method == "ReadAll" and sys.argv[1] == "silent":
        unanswered.append(invocation)   # kept, so that no error answers for it either
    elif method == "ReadAll":
        (patterns,) = parameters.unpack()
        answer = {group: values for group, values in settings.items() if wanted(group, patterns)}
        invocation.return_value(GLib.Variant.new_tuple(GLib.Variant("a{sa{sv}}", answer)))
    else:   # org.rechner.TestPortal's Set
        group, key, value = parameters.get_child_value(0).get_string(), parameters.get_child_value(1).get_string(), \
            parameters.get_child_value(2).get_variant()
        settings.setdefault(group, {})[key] = value
        bus.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                        GLib.Variant("(ssv)", (group, key, value)))
        invocation.return_value(None)


def run():
    global status
    try:
        status = subprocess.call(program)
    except OSError as error:   # no program to run: say so, and end rather than wait
        print(f"fake-portal: cannot run {program[0]}: {error}", file=sys.stderr)
        status = 127
    finally:
        GLib.idle_add(loop.quit)


def owned(*_):
    threading.Thread(target=run, daemon=True).start()


def lost(*_):
    print("fake-portal: could not own org.freedesktop.portal.Desktop on the session bus", file=sys.stderr)
    loop.quit()


for interface in Gio.DBusNodeInfo.new_for_xml(INTERFACES).interfaces:
    bus.register_object(PATH, interface, call, None, None)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, owned, lost)
loop.run()
sys.exit(status)
