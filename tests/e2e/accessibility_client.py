"""A screen reader's client for accessibility_test.sh, written with pyatspi.

Usage: accessibility_client.py full|late
  full: assistive technology was on before the program started; the whole round at 96
        pixels per inch: tree, states, value, places, focus on Tab, the value set, the
        button's action with the picture there and then with it gone (the failure box read
        and closed through its OK), and the events heard meanwhile.
  late: the program already runs with assistive technology off: it is not on the bus; once
        turned on it comes, and its tree is read at 144 pixels per inch.
Environment: MAIN_WIN (the X window Form2), RUN_DIR (the program's directory, holding
yellowcar.png), WORK (a scratch directory), PROBE (e2e_probe), EXAMPLES.
Prints each failed check; exits 0 when all held.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []
events = []
MAIN_WIN = os.environ["MAIN_WIN"]
RUN_DIR = os.environ["RUN_DIR"]
WORK = os.environ["WORK"]
PROBE = os.environ["PROBE"]
EXAMPLES = os.environ["EXAMPLES"]

# The form's boxes at 96 pixels per inch (left, top, width, height in its inner area).
BOXES = {
    "Form2": (0, 0, 728, 592),
    "Scene": (40, 96, 569, 385),
    "Automation modes": (607, 96, 108, 385),
    "Vehicle ahead": (264, 96, 145, 89),
    "BitBtn1": (288, 520, 161, 57),
    "Number": (528, 520, 121, 22),
}


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def pump(condition, seconds=10):
    """Serves the bus until `condition` holds; whether it came to hold in time."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        try:
            if condition():
                return True
        except Exception:  # objects come and go while the program works
            pass
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)


def on_event(event):
    try:
        name = event.source.name
        role = event.source.getRole()
    except Exception:
        name, role = None, None
    events.append((event.type, name, role, event.detail1))


def listen():
    for kind in ("focus:", "object:state-changed:focused", "object:state-changed:showing",
                 "object:property-change:accessible-value", "object:value-changed",
                 "object:text-changed", "object:children-changed", "window:create",
                 "window:activate", "window:deactivate"):
        pyatspi.Registry.registerEventListener(on_event, kind)


def heard(kind, name=None, detail1=None, role=None, since=0):
    return any(e[0] == kind and (name is None or e[1] == name) and
               (detail1 is None or e[3] == detail1) and (role is None or e[2] == role)
               for e in events[since:])


def application():
    """Our application: the one holding the window Form2."""
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and any(w.name == "Form2" for w in app):
                return app
        except Exception:
            continue
    return None


def find(root, role, name=None):
    """The first descendant of `root` with `role` (and `name`)."""
    return pyatspi.findDescendant(
        root, lambda o: o.getRole() == role and (name is None or o.name == name))


def states_of(accessible):
    return set(accessible.getState().getStates())


def window_origin():
    info = subprocess.run(["xwininfo", "-id", MAIN_WIN], capture_output=True, text=True,
                          check=True).stdout
    values = {}
    for line in info.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X:", "Absolute upper-left Y:"):
            if line.startswith(key):
                values[key] = int(line.split(":")[1])
    return values["Absolute upper-left X:"], values["Absolute upper-left Y:"]


def check_places(frame, objects, dpi):
    """Each object's extents on the screen: its box, scaled, beside the window's origin."""
    ox, oy = window_origin()
    for name, accessible in objects.items():
        got = tuple(accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
        box = BOXES[name]
        want = (ox + box[0] * dpi / 96, oy + box[1] * dpi / 96, box[2] * dpi / 96,
                box[3] * dpi / 96)
        # Scaled boxes round to whole pixels, each edge on its own.
        check(all(abs(g - w) <= 1 for g, w in zip(got, want)),
              "%s at %d dpi lies at %s on the screen, expected about %s" %
              (name, dpi, got, want))


def shot(path):
    subprocess.run(["import", "-window", MAIN_WIN, path], check=True)


def vehicle_shown(before):
    shot(os.path.join(WORK, "after.png"))
    return subprocess.run([PROBE, "blended", os.path.join(WORK, "after.png"), before,
                           os.path.join(EXAMPLES, "yellowcar.png"), "264", "96", "145", "89"],
                          capture_output=True).returncode == 0


def read_tree(app, dpi):
    """The application, its window and controls: roles, names, descriptions, states,
    value and places. Returns the window, the button and the field."""
    check(app.getRole() == pyatspi.ROLE_APPLICATION, "the application's role")
    check(app.name == "dashboard", "the application's name: %r" % app.name)
    frame = [w for w in app if w.name == "Form2"][0]
    check(frame.getRole() == pyatspi.ROLE_FRAME, "Form2 is a frame")
    check({pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE, pyatspi.STATE_ENABLED} <=
          states_of(frame), "Form2's states: %s" % states_of(frame))
    button = find(frame, pyatspi.ROLE_PUSH_BUTTON, "BitBtn1")
    spin = find(frame, pyatspi.ROLE_SPIN_BUTTON)
    pictures = [find(frame, pyatspi.ROLE_IMAGE, n)
                for n in ("Scene", "Automation modes", "Vehicle ahead")]
    if not (check(button is not None, "BitBtn1 is a push button") and
            check(spin is not None, "there is a spin button") and
            check(all(p is not None for p in pictures), "the three pictures are images")):
        return frame, button, spin
    check(spin.name == "Number", "the spin button's name: %r" % spin.name)
    for picture in pictures:
        check(len(picture.description) > 10, "%s is described: %r" %
              (picture.name, picture.description))
    check({pyatspi.STATE_FOCUSABLE, pyatspi.STATE_ENABLED, pyatspi.STATE_SHOWING} <=
          states_of(button), "BitBtn1's states: %s" % states_of(button))
    check({pyatspi.STATE_FOCUSABLE, pyatspi.STATE_EDITABLE, pyatspi.STATE_SINGLE_LINE} <=
          states_of(spin), "the field's states: %s" % states_of(spin))
    # The arrows are part of the field, not stops of their own.
    check(spin.childCount == 0, "the field has no children of its own")
    value = spin.queryValue()
    check((value.currentValue, value.minimumValue, value.maximumValue,
           value.minimumIncrement) == (0, -2147483648, 2147483647, 1),
          "the field's value and range: %s" % ((value.currentValue, value.minimumValue,
                                                value.maximumValue, value.minimumIncrement),))
    check(spin.queryText().getText(0, -1) == "0", "the field's text")
    action = button.queryAction()
    check(action.nActions == 1 and action.getName(0) == "click", "BitBtn1's one action")
    places = {"Form2": frame, "BitBtn1": button, "Number": spin}
    places.update({p.name: p for p in pictures})
    check_places(frame, places, dpi)
    return frame, button, spin


def tab_moves_focus(button, spin):
    """The focus starts on BitBtn1 and moves to the field on Tab, and is heard."""
    check(pump(lambda: pyatspi.STATE_FOCUSED in states_of(button)), "BitBtn1 is focused")
    mark = len(events)
    subprocess.run(["xdotool", "windowfocus", "--sync", MAIN_WIN], check=False)
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    check(pump(lambda: pyatspi.STATE_FOCUSED in states_of(spin)), "Tab focuses the field")
    check(pyatspi.STATE_FOCUSED not in states_of(button), "BitBtn1 lost the focus")
    check(pump(lambda: heard("object:state-changed:focused", role=pyatspi.ROLE_SPIN_BUTTON,
                             detail1=1, since=mark)), "the field's focus is heard")
    check(pump(lambda: heard("focus:", role=pyatspi.ROLE_SPIN_BUTTON, since=mark)),
          "a focus event for the field")
    check(pump(lambda: heard("object:state-changed:focused", "BitBtn1", 0, since=mark)),
          "BitBtn1's loss of the focus is heard")


def full():
    listen()
    pump(lambda: application() is not None, 15)
    app = application()
    if not check(app is not None, "the application is on the accessibility bus"):
        return
    subprocess.run(["xdotool", "windowfocus", "--sync", MAIN_WIN], check=False)
    frame, button, spin = read_tree(app, 96)
    if button is None or spin is None:
        return
    check(pump(lambda: pyatspi.STATE_ACTIVE in states_of(frame)), "Form2 is active")
    tab_moves_focus(button, spin)

    # The number set through the value interface, as typing it would.
    mark = len(events)
    spin.queryValue().currentValue = 1
    check(pump(lambda: spin.queryValue().currentValue == 1), "the field took 1")
    check(spin.queryText().getText(0, -1) == "1", "the field reads 1")
    check(pump(lambda: heard("object:property-change:accessible-value", since=mark) or
               heard("object:value-changed", since=mark)), "the value's change is heard")

    # The button's action loads the vehicle.
    before = os.path.join(WORK, "before.png")
    shot(before)
    started = time.monotonic()
    check(button.queryAction().doAction(0), "BitBtn1's action is accepted")
    check(time.monotonic() - started < 2, "the action's call returns at once")
    check(pump(lambda: vehicle_shown(before), 10), "the vehicle is on the screen")

    # Again with the picture gone: the failure box, read and closed through its OK.
    os.remove(os.path.join(RUN_DIR, "yellowcar.png"))
    mark = len(events)
    started = time.monotonic()
    check(button.queryAction().doAction(0), "BitBtn1's second action is accepted")
    check(time.monotonic() - started < 2, "the action's call returns though a box opens")
    alert = None

    def alert_found():
        nonlocal alert
        alert = next((w for w in app if w.getRole() == pyatspi.ROLE_ALERT), None)
        return alert is not None and pyatspi.STATE_SHOWING in states_of(alert)

    if not check(pump(alert_found, 10), "the failure box is an alert of the application"):
        return
    check(alert.name == "dashboard", "the alert's title: %r" % alert.name)
    text = find(alert, pyatspi.ROLE_LABEL)
    check(text is not None and "Cannot open file" in text.name and
          "yellowcar.png" in text.name, "the alert's text: %r" % (text.name if text else None))
    ok = find(alert, pyatspi.ROLE_PUSH_BUTTON, "OK")
    if not check(ok is not None, "the alert's OK is a push button"):
        return
    check(pump(lambda: heard("focus:", "OK", since=mark)), "the focus on OK is heard")
    check(pump(lambda: heard("window:create", since=mark) or
               heard("object:state-changed:showing", role=pyatspi.ROLE_ALERT, since=mark)),
          "the alert's opening is heard")
    mark = len(events)
    check(ok.queryAction().doAction(0), "OK's action is accepted")
    check(pump(lambda: all(w.getRole() != pyatspi.ROLE_ALERT for w in app)),
          "OK closes the failure box")
    check(pump(lambda: any(e[0] == "focus:" and e[1] in ("Number", "BitBtn1", "Form2")
                           for e in events[mark:])), "the focus back in Form2 is heard")
    check(pyatspi.STATE_FOCUSED in states_of(spin), "the field has the focus again")


def window_viewable():
    info = subprocess.run(["xwininfo", "-id", MAIN_WIN], capture_output=True, text=True)
    return info.returncode == 0 and "Map State: IsViewable" in info.stdout


def late():
    listen()
    # Off: the program is on the screen, and so past its start, but not on the accessibility
    # bus, given time to hear that it is off.
    if not check(pump(window_viewable, 15), "the window is on the screen"):
        return
    time.sleep(1)
    check(application() is None, "no application on the bus while assistive technology is off")
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                   check=True, capture_output=True)
    if not check(pump(lambda: application() is not None, 15),
                 "the application comes once assistive technology is on"):
        return
    subprocess.run(["xdotool", "windowfocus", "--sync", MAIN_WIN], check=False)
    frame, button, spin = read_tree(application(), 144)
    if button is None or spin is None:
        return
    tab_moves_focus(button, spin)


def main():
    mode = sys.argv[1]
    {"full": full, "late": late}[mode]()
    if failures:
        print("%d checks failed (%s)" % (len(failures), mode), flush=True)
        return 1
    print("all checks passed (%s)" % mode, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
