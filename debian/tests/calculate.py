"""Opens the installed rechner, whose window's class on X11 must be its
desktop entry's StartupWMClass and whose size must be the design's: its
fonts, as the package's dependencies bring them (Arial's metric twin for the
keys and fields, a proportional sans serif for the rest), fit every caption
without the window growing. Then presses 7, +, 5 and = in it through the
accessibility bus (AT-SPI) and reads "Resultat" back: it must be 12. Then opens that
field's context menu with a right click, which holds Qt's own texts: they
must be German, as the package's dependencies make them. Each step waits for
what it needs, at most a minute (rechner ending stops the wait at once),
and a failure says which step went astray and what it saw."""
import os
import subprocess

import bus
from bus import Atspi, GLib, fail, named, wait_until

bus.who = "calculate"


started = []
try:
    started.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
    bus.program = subprocess.Popen(["/usr/bin/rechner"], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    started.append(bus.program)
    bus.step = "the window opens"
    form = wait_until(bus.form1, "the window Form1 on the accessibility bus")
    bus.step = "the window's class"
    with open("/usr/share/applications/org.rechner.Rechner.desktop", encoding="utf-8") as entry:
        wm_class = next(line.strip().split("=", 1)[1] for line in entry if line.startswith("StartupWMClass="))
    got = subprocess.run(["xprop", "-name", "Form1", "WM_CLASS"], capture_output=True, text=True).stdout.strip()
    if not got.endswith(f', "{wm_class}"'):
        fail(f"the window's class on X11 is {got!r}, not the desktop entry's StartupWMClass {wm_class}")
    bus.step = "the window's fonts"
    fonts = {pattern: subprocess.run(["fc-match", "-f", "%{family[0]} (spacing %{spacing:-0})", pattern],
                                     capture_output=True, text=True, check=True).stdout
             for pattern in ("Arial", "Sans Serif")}
    if fonts["Arial"] != "Liberation Sans (spacing 0)" or not fonts["Sans Serif"].endswith("(spacing 0)"):
        fail(f"Arial is {fonts['Arial']} and the default sans serif is {fonts['Sans Serif']};"
             " expected Liberation Sans and a proportional font")
    window = subprocess.run(["xwininfo", "-name", "Form1"], capture_output=True, text=True).stdout
    size = [line.split(":")[1].strip() for line in window.splitlines() if line.strip().startswith(("Width", "Height"))]
    if size != ["548", "506"]:
        fail(f"the window is {' x '.join(size)} pixels, not the design's 548 x 506: a caption did not fit its font"
             f" ({fonts['Sans Serif']})")
    for key in ("7", "Plus", "5", "Gleich"):
        bus.step = f"press {key}"
        button = wait_until(lambda: named(form, key), f"the key {key}")
        if not Atspi.Action.do_action(button, 0):
            fail(f"the key {key} did not take its action")
    bus.step = "read the result"
    result = wait_until(lambda: named(form, "Resultat", "text"), "the field Resultat")
    shown = wait_until(lambda: "12" if Atspi.Text.get_text(result, 0, -1) == "12" else None,
                       lambda: f"Resultat to read 12, but it reads {Atspi.Text.get_text(result, 0, -1)!r}")
    print(f"calculate: 7 + 5 = {shown}")
    bus.step = "the context menu of Resultat"
    menus = []
    listener = Atspi.EventListener.new(
        lambda event: menus.append(event.source)
        if event.detail1 and event.source.get_role_name() == "popup menu" else None)
    listener.register("object:state-changed:showing")
    box = Atspi.Component.get_extents(result, Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "3"],
                   check=True)

    def shown_menu():
        while GLib.MainContext.default().iteration(False):
            pass
        return menus[-1] if menus else None

    menu = wait_until(shown_menu, "a context menu to show")
    items = [name.split("\t")[0] for name in (menu.get_child_at_index(i).get_name() for i in range(menu.get_child_count()))
             if name]
    if not {"Alles auswählen", "Alles markieren"} & set(items):
        fail(f"Qt's own texts are not German: the context menu reads {items}")
    print(f"calculate: the context menu of Resultat reads {', '.join(items)}")
finally:
    for process in reversed(started):
        process.terminate()
        process.wait()
