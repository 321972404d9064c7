#!/usr/bin/python3
"""QUILBY as a screen reader reads it: an AT-SPI client (pyatspi) on the
session bus that accessibility_test.sh starts.

It dumps the tree of every window, checks the roles, names, states and
relations, reads CELL and TIME from the status line, chooses a figure with
real keys in Select Figure and presses OK through the Action interface,
sets the delay through the slider's Value interface, and counts the status
line's text-change events while the world runs at delay 0, and after a stop
and an overflow.

Every wait polls for what it needs and fails at a deadline (E2E_TIMEOUT
seconds, default 15); nothing sleeps for a fixed time to let the program
catch up.
"""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "15"))
# The status line's notices: at most four a second, so over a measured
# stretch of a run no more than this many a second, whatever the machine.
MAX_NOTICES_A_SECOND = 6
RUN_SECONDS = 4.0

FRAME = None  # the main window, once found

STATUS = re.compile(r"^CELL : (\d+) +TIME : (\d+) +QUILBY \S+$")


def fail(message):
    print(f"a11y: FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def log(message):
    print(f"a11y: {message}", flush=True)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def until(what, test, seconds=TIMEOUT):
    """Polls test (events delivered between tries) until it answers
    something true, and answers that; fails naming what at the deadline."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        try:
            answer = test()
        except Exception:  # an object that went away meanwhile
            answer = None
        if answer:
            return answer
        if time.monotonic() > deadline:
            fail(f"not within {seconds:g}s: {what}")
        time.sleep(0.05)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "50", *names], check=True, timeout=TIMEOUT)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True, timeout=TIMEOUT)


# ---------------------------------------------------------------- The tree


def has(obj, state):
    return obj.getState().contains(state)


def children(obj):
    return [c for c in (obj.getChildAtIndex(i) for i in range(obj.childCount)) if c is not None]


def walk(obj, depth=0):
    yield obj, depth
    for child in children(obj):
        yield from walk(child, depth + 1)


def find(root, role, name=None):
    for obj, _ in walk(root):
        if obj.getRoleName() == role and (name is None or obj.name == name):
            return obj
    return None


def find_all(root, role):
    return [obj for obj, _ in walk(root) if obj.getRoleName() == role]


def related(obj, relation):
    return [
        r.getTarget(i)
        for r in obj.getRelationSet()
        if r.getRelationType() == relation
        for i in range(r.getNTargets())
    ]


def describe(obj):
    states = [
        word
        for state, word in (
            (pyatspi.STATE_FOCUSED, "focused"),
            (pyatspi.STATE_CHECKED, "checked"),
            (pyatspi.STATE_SELECTED, "selected"),
            (pyatspi.STATE_SHOWING, "showing"),
        )
        if has(obj, state)
    ]
    if not has(obj, pyatspi.STATE_ENABLED):
        states.append("disabled")
    line = f'{obj.getRoleName()} "{obj.name}"'
    if obj.description:
        line += f' ({obj.description})'
    try:
        value = obj.queryValue()
        line += f" value {value.currentValue:g} of {value.minimumValue:g}..{value.maximumValue:g}"
    except NotImplementedError:
        pass
    labels = [t.name for t in related(obj, pyatspi.RELATION_LABELLED_BY)]
    if labels:
        line += " labelled by " + ", ".join(f'"{n}"' for n in labels)
    if states:
        line += " [" + ", ".join(states) + "]"
    return line


def dump(title, root, items_shown=3):
    """Prints the tree as the client reads it; a list's items after the
    first few are counted, not printed."""
    log(f"tree: {title}")
    for obj, depth in walk(root):
        parent = obj.parent
        if parent is not None and obj.getRoleName() == "list item":
            index = obj.getIndexInParent()
            if index == items_shown:
                print("    " * depth + f"... {parent.childCount - items_shown} more list items")
            if index >= items_shown:
                continue
        print("    " * depth + describe(obj))


def the_program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "quilby":
            frame = find(app, "frame", "QUILBY")
            if frame is not None and find(frame, "status bar") is not None:
                return app
    return None


def showing_window(app, role, name=None):
    for window in children(app):
        if window.getRoleName() == role and has(window, pyatspi.STATE_SHOWING):
            if name is None or window.name == name:
                return window
    return None


def expect(condition, message):
    if not condition:
        fail(message)
    log(f"ok: {message}")


def press(obj, action="Press"):
    actions = obj.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            actions.doAction(i)
            return
    fail(f'{describe(obj)} has no action "{action}"')


# ---------------------------------------------------------------- Events


class Events:
    """Text-change and focus events, as they arrive, with their times."""

    def __init__(self):
        self.inserts = []  # (time, source name, text)
        self.focus = []  # (role, name)
        pyatspi.Registry.registerEventListener(self.on_text, "object:text-changed:insert")
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")

    def on_text(self, event):
        try:
            if event.source is not None and event.source.getRoleName() == "status bar":
                self.inserts.append((time.monotonic(), str(event.any_data)))
        except GLib.Error:
            pass

    def on_focus(self, event):
        try:
            if event.detail1 == 1 and event.source is not None:
                self.focus.append((event.source.getRoleName(), event.source.name))
        except GLib.Error:  # gone by now (a message box's button)
            pass

    def texts_since(self, mark):
        return [text for _, text in self.inserts[mark:]]


# ---------------------------------------------------------------- The checks


def status_line(status):
    text = status.queryText().getText(0, -1)
    match = STATUS.match(text)
    if not match:
        fail(f'the status line reads "{text}"')
    return text, int(match.group(1)), int(match.group(2))


def check_main_window(app):
    frame = find(app, "frame", "QUILBY")
    dump("the main window", frame)
    canvas = find(frame, "canvas")
    expect(canvas is not None and canvas.name == "world, 510 by 446 cells", "the world is a canvas named by its size")
    expect(canvas.description == "live cells 0, generation 0", f'the world is described: "{canvas.description}"')
    status = find(canvas, "status bar")
    text, cells, generation = status_line(status)
    expect((cells, generation) == (0, 0), f'the status line reads CELL 0 and TIME 0: "{text}"')
    expect(status.name == text, "the status bar is named by its text")
    bars = sorted(bar.name for bar in find_all(frame, "scroll bar"))
    expect(bars == ["Horizontal", "Vertical"], f"the scroll bars are named by their direction: {bars}")
    # Qt 6.4 tells places in its own device-independent pels: the screen's
    # divided by the scale factor (accessibility_test.sh tells where the X
    # server has the window, and the factor).
    box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    place = [box.x, box.y, box.width, box.height]
    scale = int(os.environ["E2E_SCALE"])
    shown = [int(n) // scale for n in os.environ["E2E_FRAME_PLACE"].split(",")]
    expect(place == shown, f"the frame is where the screen shows it, in Qt's pels at scale {scale}: {place}")
    menus = [item.name for item in children(find(frame, "menu bar"))]
    expect(menus == ["LiFe", "Option", "About"], f"the menu bar: {menus}")
    return frame, canvas, status


def check_select_figure(app, events):
    keys("ctrl+i")
    dialog = until("Select Figure opens", lambda: showing_window(app, "dialog", "Select Figure"))
    dump("Select Figure", dialog)
    figures = find(dialog, "list")
    expect(figures.name == "Select Figure" and has(figures, pyatspi.STATE_FOCUSED), "the figure list has the focus")
    heading = find(dialog, "label", "Select Figure")
    expect(
        [t.getRoleName() for t in related(heading, pyatspi.RELATION_LABEL_FOR)] == ["list"],
        "the dialog's heading labels the list",
    )
    radios = find_all(dialog, "radio button")
    expect([r.name for r in radios] == ["0", "90", "180", "-90"], "the rotations are radio buttons")
    expect(
        all([t.name for t in related(r, pyatspi.RELATION_LABELLED_BY)] == ["Rotation"] for r in radios),
        "each rotation is in the Rotation group",
    )
    expect(sorted(c.name for c in find_all(dialog, "check box")) == ["Horiz", "Vert"], "the mirrors are check boxes")
    fields = find_all(dialog, "text")
    expect(
        [(f.name, [t.name for t in related(f, pyatspi.RELATION_LABELLED_BY)]) for f in fields]
        == [("X", ["X"]), ("Y", ["Y"])],
        "the offset fields are named and labelled by X and Y",
    )

    # The figure is chosen from the keyboard, as a user would.
    type_text("gos")
    gun = until(
        "typing gos chooses the Gosper gun",
        lambda: next((i for i in children(figures) if has(i, pyatspi.STATE_SELECTED) and i.name.startswith("gosper")), None),
    )
    x_field, y_field = fields
    offsets = until(
        "the gun's offsets appear",
        lambda: (x_field.queryText().getText(0, -1), y_field.queryText().getText(0, -1)) == ("30", "420"),
    )
    expect(offsets, f'"{gun.name}" is chosen, offsets 30 and 420')

    # The focus moves: a screen reader follows it by the focus events.
    mark = len(events.focus)
    keys("Tab")
    until("Tab moves the focus to OK, and the bus is told", lambda: ("push button", "OK") in events.focus[mark:])
    log("ok: Tab moved the focus to OK, with a focus event")

    # A bad offset: the message box is an alert named by its message.
    x_field.queryEditableText().setTextContents("a")
    ok = find(dialog, "push button", "OK")
    press(ok)
    alert = until("the message box opens", lambda: showing_window(app, "alert"))
    dump("the message box", alert)
    expect(alert.name == "Error in Numerical Format.", f'the message box is an alert named "{alert.name}"')
    press(find(alert, "push button", "OK"))
    until("the message box closes", lambda: not has(alert, pyatspi.STATE_SHOWING))
    x_field.queryEditableText().setTextContents("30")
    press(ok)
    until("Select Figure closes", lambda: showing_window(app, "dialog") is None)


def check_placed(status, canvas):
    text = until("the status line counts the gun's 36 cells", lambda: status_line(status)[1] == 36 and status_line(status)[0])
    expect(status_line(status)[2] == 0, f'CELL and TIME read from the status line: "{text}"')
    until("the world's description follows", lambda: canvas.description == "live cells 36, generation 0")
    log(f'ok: the world is described as "{canvas.description}"')


def set_delay_zero(app):
    keys("ctrl+d")
    dialog = until("the Delay dialog opens", lambda: showing_window(app, "dialog", "Delay in msec"))
    dump("Delay", dialog)
    slider = find(dialog, "slider", "Delay in msec")
    expect(slider is not None, "the delay is a slider named by its label")
    value = slider.queryValue()
    expect((value.currentValue, value.minimumValue, value.maximumValue) == (20, 0, 100), "the slider's value is 20 of 0..100")
    value.currentValue = 0
    field = find(dialog, "text", "Delay in msec")
    until("the slider set to 0 shows in the field", lambda: field.queryText().getText(0, -1).strip() == "0")
    until("the slider's value follows", lambda: slider.queryValue().currentValue == 0)
    log("ok: the slider set to 0 through the Value interface")
    press(find(dialog, "push button", "OK"))
    until("the Delay dialog closes", lambda: showing_window(app, "dialog") is None)


def life_menu():
    menu = find(find(FRAME, "menu item", "LiFe"), "popup menu")
    return menu if has(menu, pyatspi.STATE_SHOWING) else None


def expect_menu(what, enabled):
    """Opens the LiFe menu with F10, as a user would, so that its items are
    greyed as the program decides: a greyed command is reported disabled."""
    keys("F10")
    menu = until("the LiFe menu opens", life_menu)
    states = {i.name.split("\t")[0]: has(i, pyatspi.STATE_ENABLED) for i in find_all(menu, "menu item")}
    keys("Escape", "Escape")
    until("the LiFe menu closes", lambda: life_menu() is None)
    expect(all(states[name] == on for name, on in enabled.items()), f"the LiFe menu {what}: {states}")


# The items the program greys: Init and Add while running.
LIFE_STOPPED = {"Init": True, "Add": True, "Start": True, "STop": True, "Quit": True}
LIFE_RUNNING = {"Init": False, "Add": False, "Start": True, "STop": True, "Quit": True}


def check_run(status, events):
    """The world runs at delay 0: the status line's notices stay few."""
    keys("ctrl+s")
    until("the generations count", lambda: status_line(status)[2] > 0)
    start, mark = time.monotonic(), len(events.inserts)
    first_generation = status_line(status)[2]
    until("a stretch of the run passes", lambda: time.monotonic() - start >= RUN_SECONDS, RUN_SECONDS + TIMEOUT)
    elapsed, notices = time.monotonic() - start, len(events.inserts) - mark
    generations = (status_line(status)[2] - first_generation) % 100000  # TIME shows five digits
    rate = notices / elapsed
    log(f"measured: {notices} text-change notices in {elapsed:.2f} s ({rate:.1f} a second) "
        f"while {generations} generations ran ({generations / elapsed:.0f} a second)")
    expect(1 <= notices and rate <= MAX_NOTICES_A_SECOND, f"at most {MAX_NOTICES_A_SECOND} notices a second")
    expect_menu("while running", LIFE_RUNNING)
    mark = len(events.inserts)
    keys("ctrl+t")
    expect_menu("once stopped", LIFE_STOPPED)
    return mark


def final_text_told_once(status, events, mark, what, later):
    """Once the run has ended (what), the bus catches up with the status
    line's final text; once later (a change that must come after it) has
    been told too, the final text has been told exactly once."""
    final = until(
        f"the final text is told after {what}",
        lambda: events.texts_since(mark) and events.texts_since(mark)[-1] == status_line(status)[0] and status_line(status)[0],
    )
    later(final)
    told = events.texts_since(mark).count(final)
    expect(told == 1, f'after {what} the final text "{final}" was told {told} time(s)')


def check_stop(status, events, mark):
    def run_again(final):
        keys("ctrl+s")
        until("the next run is told", lambda: events.texts_since(mark)[-1] != final)
        keys("ctrl+t")
        expect_menu("once stopped again", LIFE_STOPPED)

    final_text_told_once(status, events, mark, "the stop", run_again)


def check_overflow(app, status, events):
    """Four crowds of 999 cells fill the world; the next generation needs
    5328: the alert, and the final text told once."""
    for command, y in (("ctrl+i", "40"), ("ctrl+a", "120"), ("ctrl+a", "200"), ("ctrl+a", "280")):
        keys(command)
        dialog = until("Select Figure opens", lambda: showing_window(app, "dialog", "Select Figure"))
        figures = find(dialog, "list")
        type_text("zz")
        until("typing zz chooses the crowd", lambda: any(
            has(i, pyatspi.STATE_SELECTED) and i.name.startswith("zzcrowd") for i in children(figures)))
        find_all(dialog, "text")[1].queryEditableText().setTextContents(y)
        press(find(dialog, "push button", "OK"))
        until("Select Figure closes", lambda: showing_window(app, "dialog") is None)
    until("the four crowds are placed", lambda: status_line(status)[1] == 3996)
    mark = len(events.inserts)
    keys("ctrl+s")
    alert = until("the overflow's message box opens", lambda: showing_window(app, "alert"))
    dump("the overflow's message box", alert)
    expect(alert.name == "Too Many Cells. Program Stopped.", f'the overflow is an alert named "{alert.name}"')
    press(find(alert, "push button", "OK"))
    until("the message box closes", lambda: not has(alert, pyatspi.STATE_SHOWING))
    expect_menu("after the overflow", {"Init": True})

    def place_gun(final):
        keys("ctrl+i")
        dialog = until("Select Figure opens", lambda: showing_window(app, "dialog", "Select Figure"))
        type_text("gos")
        until("the gun is chosen", lambda: find(dialog, "text", "X").queryText().getText(0, -1) == "30")
        press(find(dialog, "push button", "OK"))
        until("the gun's count is told", lambda: events.texts_since(mark)[-1].startswith("CELL : 36 "))

    final_text_told_once(status, events, mark, "the overflow", place_gun)


def check_other_dialogs(app, frame):
    """Colour and About, opened from the menu through the Action interface."""
    option = find(frame, "menu item", "Option")
    colour = next(i for i in find_all(option, "menu item") if i.name.startswith("Colour"))
    press(colour)
    dialog = until("the Colour dialog opens", lambda: showing_window(app, "dialog", "Fore Colour"))
    dump("Colour", dialog)
    radios = find_all(dialog, "radio button")
    checked = [(r.name, related(r, pyatspi.RELATION_LABELLED_BY)[0].name) for r in radios if has(r, pyatspi.STATE_CHECKED)]
    expect(checked == [("White", "Fore Colour"), ("Black", "Back Colour")], f"the colours checked: {checked}")
    expect(any(has(o, pyatspi.STATE_FOCUSED) for o, _ in walk(dialog)), "a control of the Colour dialog has the focus")
    keys("Escape")
    until("the Colour dialog closes", lambda: showing_window(app, "dialog") is None)
    about = find(frame, "menu item", "About")
    press(about)
    dialog = until("the About box opens", lambda: showing_window(app, "dialog"))
    dump("About", dialog)
    expect(re.match(r"^QUILBY \S+$", dialog.name), f'the About box is named by its first line: "{dialog.name}"')
    press(find(dialog, "push button", "OK"))
    until("the About box closes", lambda: showing_window(app, "dialog") is None)


def main():
    events = Events()
    global FRAME
    app = until("the program is on the bus", the_program)
    frame, canvas, status = check_main_window(app)
    FRAME = frame
    check_select_figure(app, events)
    check_placed(status, canvas)
    set_delay_zero(app)
    check_stop(status, events, check_run(status, events))
    check_other_dialogs(app, frame)
    check_overflow(app, status, events)
    log("all checks passed")


if __name__ == "__main__":
    main()
