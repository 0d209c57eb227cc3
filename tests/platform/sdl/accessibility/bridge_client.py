"""A client on the accessibility bus that reads and drives bridge_probe's window.

Usage: bridge_client.py PROBE PLUGIN (inside a session bus whose accessibility is on).
Exits 0 when every check holds; otherwise prints each failed check and exits 1.
"""
import os
import queue
import subprocess
import sys
import threading
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


class Probe:
    """The probe program, with its report lines gathered by a thread."""

    def __init__(self, probe, plugin):
        self.process = subprocess.Popen([probe, plugin], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, bufsize=1, errors="replace")
        self.lines = queue.Queue()
        self.seen = []
        self.cursor = 0
        self.errors = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_errors, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))

    def _read_errors(self):
        # GLib and ATK report a misuse (a signal that doesn't exist, arguments of the wrong
        # type) on standard error and carry on.
        for line in self.process.stderr:
            self.errors.append(line.rstrip("\n"))
            print("probe:", line.rstrip("\n"), file=sys.stderr, flush=True)

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def drain(self):
        while True:
            try:
                self.seen.append(self.lines.get_nowait())
            except queue.Empty:
                return

    def said(self, line):
        """Whether the probe said `line` since the last line found this way."""
        self.drain()
        if line in self.seen[self.cursor:]:
            self.cursor = self.seen.index(line, self.cursor) + 1
            return True
        return False


events = []


def on_event(event):
    try:
        name = event.source.name
    except Exception:  # the source may be gone already
        name = None
    events.append((event.type, name, event.detail1, event.any_data))


def pump(condition, seconds=10):
    """Serves the bus until `condition` holds; whether it came to hold in time."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if condition():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def has_event(kind, name, detail1=None, since=0):
    return count_events(kind, name, detail1, since) > 0


def count_events(kind, name, detail1=None, since=0):
    return sum(1 for e in events[since:]
               if e[0] == kind and e[1] == name and (detail1 is None or e[2] == detail1))


def states_of(accessible):
    return set(accessible.getState().getStates())


def main():
    probe = Probe(sys.argv[1], sys.argv[2])
    try:
        if not pump(lambda: probe.said("ready"), 15):
            print("FAIL: the probe did not start:", probe.seen, flush=True)
            return 1
        for kind in ("focus:", "object:state-changed", "object:property-change:accessible-value",
                     "object:property-change:accessible-name", "object:value-changed",
                     "object:children-changed", "object:text-changed",
                     "object:text-caret-moved", "object:text-selection-changed",
                     "object:bounds-changed", "object:property-change:accessible-description",
                     "window:activate", "window:deactivate"):
            pyatspi.Registry.registerEventListener(on_event, kind)

        app = None
        pump(lambda: find_application("bridge-probe") is not None, 10)
        app = find_application("bridge-probe")
        if not check(app is not None, "the application is on the bus"):
            return 1
        check(app.getRole() == pyatspi.ROLE_APPLICATION, "the application's role")
        check(app.get_toolkit_name() == "dashboard", "the toolkit's name")
        check(app.childCount == 1, "the application has one window")
        frame = app[0]
        check(frame.name == "Form2" and frame.getRole() == pyatspi.ROLE_FRAME, "the frame")
        check(frame.parent == app, "the frame's parent is the application")
        frame_states = states_of(frame)
        for s in (pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE,
                  pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE, pyatspi.STATE_RESIZABLE):
            check(s in frame_states, "the frame is %s" % s)
        check(frame.childCount == 3, "the frame has three children")
        button, spin, picture = frame[0], frame[1], frame[2]

        # Roles, names, descriptions, states.
        check(button.getRole() == pyatspi.ROLE_PUSH_BUTTON and button.name == "BitBtn1",
              "the button")
        check(spin.getRole() == pyatspi.ROLE_SPIN_BUTTON and spin.name == "spin", "the field")
        check(picture.getRole() == pyatspi.ROLE_IMAGE and
              picture.description == "A road seen from behind the car", "the picture")
        check(button.getIndexInParent() == 0 and spin.getIndexInParent() == 1,
              "places among the siblings")
        check(spin.parent == frame, "the field's parent is the frame")
        button_states = states_of(button)
        check({pyatspi.STATE_FOCUSABLE, pyatspi.STATE_IS_DEFAULT, pyatspi.STATE_SHOWING} <=
              button_states and pyatspi.STATE_FOCUSED not in button_states,
              "the button's states: %s" % button_states)
        check({pyatspi.STATE_EDITABLE, pyatspi.STATE_SINGLE_LINE} <= states_of(spin),
              "the field's states")
        check(pyatspi.STATE_EDITABLE not in button_states, "the button is not editable")

        # Interfaces only where the object has them.
        interfaces = {name: set(o.get_interfaces()) for name, o in
                      (("frame", frame), ("button", button), ("spin", spin))}
        check("Value" in interfaces["spin"] and "Text" in interfaces["spin"] and
              "EditableText" in interfaces["spin"], "the field's interfaces: %s" %
              interfaces["spin"])
        check("Value" not in interfaces["button"] and "Text" not in interfaces["button"],
              "the button has no value and no text: %s" % interfaces["button"])
        check("Action" in interfaces["button"] and "Component" in interfaces["button"],
              "the button's interfaces")

        # Value and range.
        value = spin.queryValue()
        check((value.currentValue, value.minimumValue, value.maximumValue,
               value.minimumIncrement) == (5, 0, 10, 1), "the value and its range: %s" %
              ((value.currentValue, value.minimumValue, value.maximumValue,
                value.minimumIncrement),))

        # Text.
        text = spin.queryText()
        check(text.getText(0, -1) == "5" and text.characterCount == 1, "the field's text")
        check(text.caretOffset == 1, "the caret")

        # Extents: the window lies at (100, 50) on the screen.
        component = button.queryComponent()
        check(tuple(component.getExtents(pyatspi.DESKTOP_COORDS)) == (110, 70, 80, 25),
              "the button on the screen: %s" % (component.getExtents(pyatspi.DESKTOP_COORDS),))
        check(tuple(component.getExtents(pyatspi.WINDOW_COORDS)) == (10, 20, 80, 25),
              "the button in its window")
        check(tuple(picture.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)) ==
              (110, 110, 200, 100), "the picture on the screen")
        check(tuple(frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)) ==
              (100, 50, 300, 200), "the window on the screen")
        at_point = frame.queryComponent().getAccessibleAtPoint(140, 80, pyatspi.DESKTOP_COORDS)
        check(at_point is not None and at_point.name == "BitBtn1", "the object at a point")

        # Focus moves: the new holder is focused, the old one no longer.
        probe.send("focus spin")
        check(pump(lambda: has_event("object:state-changed:focused", "spin", 1)),
              "the field's focus is announced")
        check(pump(lambda: has_event("focus:", "spin")), "a focus event for the field")
        check(pyatspi.STATE_FOCUSED in states_of(spin), "the field is focused")
        probe.send("focus BitBtn1")
        check(pump(lambda: has_event("object:state-changed:focused", "BitBtn1", 1)),
              "the button's focus is announced")
        check(pump(lambda: has_event("object:state-changed:focused", "spin", 0)),
              "the field's loss of focus is announced")
        check(pyatspi.STATE_FOCUSED not in states_of(spin) and
              pyatspi.STATE_FOCUSED in states_of(button), "the focus moved")
        # Each move is announced once, though the toolkit tells both the move and the
        # states that changed with it.
        pump(lambda: False, 0.3)
        check(count_events("object:state-changed:focused", "BitBtn1", 1) == 1,
              "the button's focus is announced once")

        # A dialog takes the focus and gives it back: both moves are heard.
        mark = len(events)
        probe.send("dialog")
        check(pump(lambda: has_event("focus:", "OK", since=mark)), "the dialog's focus is heard")
        check(pump(lambda: any(w.getRole() == pyatspi.ROLE_ALERT for w in app)),
              "the dialog is an alert of the application")
        mark = len(events)
        probe.send("undialog")
        check(pump(lambda: has_event("focus:", "BitBtn1", since=mark)),
              "the focus back in the window is heard")
        check(pump(lambda: app.childCount == 1), "the dialog is gone")

        # The value set through the value interface, as typing it would; refused out of range.
        value.currentValue = 7
        check(pump(lambda: probe.said("value 7")), "the field took 7")
        check(pump(lambda: has_event("object:property-change:accessible-value", "spin") or
                   has_event("object:value-changed", "spin")), "the value's change is announced")
        check(spin.queryValue().currentValue == 7 and text.getText(0, -1) == "7",
              "the field reads 7")
        value.currentValue = 11
        pump(lambda: False, 0.3)
        check(spin.queryValue().currentValue == 7, "a number out of range is refused")
        probe.send("value 3")
        check(pump(lambda: probe.said("value 3")), "the field took 3 from the program")
        check(pump(lambda: any(e[0] == "object:text-changed:insert" and e[1] == "spin" and
                               e[3] == "3" for e in events)), "the inserted text is announced")

        # Editable text goes through the field's own rules.
        editable = spin.queryEditableText()
        editable.setTextContents("9")
        check(pump(lambda: probe.said("value 9")), "text contents set")
        editable.setTextContents("1")
        check(pump(lambda: probe.said("value 1")), "text contents set again")
        editable.insertText(1, "0", 1)
        check(pump(lambda: probe.said("value 10")), "text inserted")
        editable.setTextContents("x")
        pump(lambda: False, 0.3)
        check(text.getText(0, -1) == "10", "a filtered character is refused")
        editable.deleteText(1, 2)
        check(pump(lambda: probe.said("value 1")), "text deleted")

        # Caret, selection and text units.
        editable.setTextContents("10")
        pump(lambda: probe.said("value 10"))
        check(text.setCaretOffset(1) and text.caretOffset == 1, "the caret set")
        check(pump(lambda: has_event("object:text-caret-moved", "spin")),
              "the caret's move is announced")
        check(text.setSelection(0, 0, 2) and tuple(text.getSelection(0)) == (0, 2) and
              text.getNSelections() == 1, "the selection")
        check(pump(lambda: has_event("object:text-selection-changed", "spin")),
              "the selection's change is announced")
        check(text.removeSelection(0) and text.getNSelections() == 0, "the selection removed")
        check(tuple(text.getStringAtOffset(1, pyatspi.TEXT_GRANULARITY_CHAR)) == ("0", 1, 2),
              "a character")
        check(tuple(text.getStringAtOffset(0, pyatspi.TEXT_GRANULARITY_LINE)) == ("10", 0, 2),
              "the line")
        check(tuple(text.getTextAtOffset(1, pyatspi.TEXT_BOUNDARY_WORD_START)) ==
              ("10", 0, 2), "the word")

        # The action: answered at once, run later from the probe's loop, which it holds
        # until released, as a dialog would: the answer must have come before.
        action = button.queryAction()
        check(action.nActions == 1 and action.getName(0) == "click", "the button's action")
        done = action.doAction(0)
        check(done, "the action was accepted")
        check(pump(lambda: probe.said("posted BitBtn1 0")), "the host got the action")
        check(pump(lambda: probe.said("running BitBtn1 0")), "the action runs from the loop")
        probe.drain()
        check("ran BitBtn1 0" not in probe.seen, "the call returned before the action ended")
        probe.send("release")
        check(pump(lambda: probe.said("ran BitBtn1 0")), "the action ran from the loop")
        action.doAction(5)
        pump(lambda: False, 0.3)
        check(not probe.said("posted BitBtn1 5"), "an action the button lacks is not posted")

        # No action where the user's input would not go: at a disabled button, or while
        # another window is modal. (The bus answers an action before it runs it, so the
        # tool's answer does not tell.)
        for refuse, allow in (("disable", "enable"), ("modal", "unmodal")):
            probe.send(refuse)
            check(pump(lambda: pyatspi.STATE_SENSITIVE not in
                       states_of(button if refuse == "disable" else frame)),
                  "%s: the state is read" % refuse)
            action.doAction(0)
            pump(lambda: False, 0.3)
            if not check(not probe.said("posted BitBtn1 0"), "%s: nothing is posted" % refuse):
                probe.send("release")
            probe.send(allow)
            check(pump(lambda: pyatspi.STATE_SENSITIVE in
                       states_of(button if refuse == "disable" else frame)),
                  "%s: the state is back" % allow)

        # An object that fails within: each call answers nothing, and the process lives on.
        probe.send("fail")
        check(pump(lambda: probe.said("fail")), "the field fails")
        spin.name  # the client may answer from its cache; the call must not harm
        check(text.getText(0, -1) == "" and text.characterCount == 0,
              "a failing text reads as empty")
        check(not text.setCaretOffset(0), "a failing caret's move is refused")
        check(not text.setSelection(0, 0, 1), "a failing selection is refused")
        for edit in (lambda: editable.setTextContents("3"), lambda: editable.insertText(0, "3", 1),
                     lambda: editable.deleteText(0, 1),
                     lambda: setattr(value, "currentValue", 4)):
            try:
                edit()
            except Exception:  # a failure may come back as an error of the call
                pass
        check(spin.queryValue().currentValue == 0, "a failing value reads as nothing")
        probe.send("unfail")
        check(pump(lambda: probe.said("unfail")), "the field works again")
        check(probe.process.poll() is None, "the probe lives on after its failures")
        check(spin.name == "spin" and text.getText(0, -1) == "10", "the field reads again")

        # Bytes that are not UTF-8 reach the bus as U+FFFD, one character each, as the
        # toolkit counts the offsets.
        probe.send("badname")
        check(pump(lambda: button.name == "Bad\ufffdName"), "a bad byte of a name: %r" %
              button.name)
        probe.send("badtext")
        check(pump(lambda: probe.said("value 1")), "the field took a bad byte")
        check(text.getText(0, -1) == "1\ufffd2" and text.characterCount == 3,
              "a bad byte of the text: %r" % text.getText(0, -1))
        check(tuple(text.getStringAtOffset(2, pyatspi.TEXT_GRANULARITY_CHAR)) == ("2", 2, 3),
              "the character after the bad byte")
        check(pump(lambda: any(e[0] == "object:text-changed:insert" and e[1] == "spin" and
                               e[3] == "1\ufffd2" for e in events)),
              "the inserted bad byte is announced as U+FFFD")
        check(probe.process.poll() is None, "the probe lives on after its bad bytes")
        probe.send("name Apply")
        check(pump(lambda: button.name == "Apply"), "the button's name is good again")

        # A new name, children that come and go, and the window's activation.
        check(pump(lambda: any(e[0] == "object:property-change:accessible-name"
                               for e in events)), "the new name is announced")
        check(button.name == "Apply", "the button's new name")
        probe.send("label")
        check(pump(lambda: any(e[0] == "object:children-changed:add" and e[1] == "Form2" and
                               e[2] == 3 for e in events)), "the new child is announced")
        check(frame.childCount == 4 and frame[3].name == "Loaded" and
              frame[3].getRole() == pyatspi.ROLE_LABEL, "the new child is read")
        label_interfaces = set(frame[3].get_interfaces())
        check("Text" in label_interfaces and "EditableText" not in label_interfaces,
              "a label's text is read, not edited: %s" % label_interfaces)
        probe.send("unlabel")
        check(pump(lambda: any(e[0] == "object:children-changed:remove" and e[1] == "Form2"
                               for e in events)), "the child's leaving is announced")
        check(frame.childCount == 3, "three children again")
        probe.send("move")
        check(pump(lambda: any(e[0] == "object:bounds-changed" and e[1] == "Apply"
                               for e in events)), "the button's move is announced")
        check(tuple(component.getExtents(pyatspi.DESKTOP_COORDS)) == (115, 70, 80, 25),
              "the button's new place")
        # A picture that shows nothing is not found at its place.
        at_picture = frame.queryComponent().getAccessibleAtPoint(150, 150,
                                                                 pyatspi.DESKTOP_COORDS)
        check(at_picture is not None and at_picture.getRole() == pyatspi.ROLE_IMAGE,
              "the picture at its place")
        probe.send("unshow")
        check(pump(lambda: probe.said("unshown")), "the picture shows nothing")
        at_picture = frame.queryComponent().getAccessibleAtPoint(150, 150,
                                                                 pyatspi.DESKTOP_COORDS)
        check(at_picture is None or at_picture.getRole() != pyatspi.ROLE_IMAGE,
              "a picture that shows nothing is not found at its place")
        probe.send("describe A road at night")
        check(pump(lambda: any(e[0] == "object:property-change:accessible-description"
                               for e in events)), "the new description is announced")
        check(picture.description == "A road at night", "the picture's new description")
        probe.send("deactivate")
        check(pump(lambda: has_event("window:deactivate", "Form2")),
              "the window's deactivation is announced")
        check(pump(lambda: has_event("object:state-changed:active", "Form2", 0)),
              "the window's active state goes")

        # The window's tree goes: the application has no window left.
        probe.send("remove")
        check(pump(lambda: probe.said("removed")), "the window was removed")
        check(pump(lambda: app.childCount == 0), "the application lost its window")
        probe.send("quit")
        check(pump(lambda: probe.said("bye")), "the probe ended")
        check(probe.process.wait(10) == 0, "the probe's exit status")
        time.sleep(0.2)
        check(not any("CRITICAL" in e or "WARNING" in e for e in probe.errors),
              "no complaint from GLib or ATK")
    finally:
        if probe.process.poll() is None:
            probe.process.kill()
            probe.process.wait()

    # A process that exits with the bridge still holding its window ends cleanly.
    probe = Probe(sys.argv[1], sys.argv[2])
    try:
        check(pump(lambda: probe.said("ready"), 15), "the second probe started")
        check(pump(lambda: find_application("bridge-probe") is not None, 10),
              "the second probe is on the bus")
        probe.send("exit")
        check(probe.process.wait(10) == 0, "the exit status with the bridge still there")
        check(pump(lambda: probe.said("bye"), 2), "the bridge ended at exit")
    finally:
        if probe.process.poll() is None:
            probe.process.kill()
            probe.process.wait()
    if failures:
        print("%d checks failed" % len(failures), flush=True)
        return 1
    print("all checks passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
