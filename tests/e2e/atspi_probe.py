#!/usr/bin/python3
"""What a screen reader learns of the desktop program through AT-SPI, as lines "key value".

Run on the session bus of the test (DBUS_SESSION_BUS_ADDRESS), before the program starts: it
listens for the latch's state changes first, so that the program's bridge, when it starts,
already knows there is someone to tell. It prints "listening" once it does; then it waits for
the application "Chirrava", walks its accessible tree, reads Play, Stop, the sliders and the
timer indicator, sets the Volume slider, presses Play through its action, and reads back
what changed.

Exit status 0 when it got through (what it read is for the test to judge), 77 when the
accessibility bus or its registry cannot run here, 1 when the program never showed up.
"""
import sys

from atspi_common import Atspi, application, pump, pyatspi, say, skip_without_registry


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def states(node):
    node.clearCache()
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def main():
    skip_without_registry()
    # libatspi gives a call 0.8 s by default, and aborts the process on some of its timeouts;
    # pressing Play opens the sound output, which the program bounds by seconds, not by a
    # screen reader's patience.
    Atspi.set_timeout(30000, 60000)
    changes = []

    def on_checked(event):
        changes.append((event.source.name, event.detail1))

    pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
    say("listening", 1)

    app = None

    def found():
        nonlocal app
        app = application()
        return app is not None

    if not pump(30, found):
        say("error", "no application Chirrava on the accessibility bus")
        return 1

    by_name = {}

    def tree_complete():
        by_name.clear()
        for node, _ in walk(app):
            by_name.setdefault((node.getRoleName(), node.name), node)
        return ("push button", "Play") in by_name and ("slider", "Volume") in by_name

    if not pump(20, tree_complete):
        say("error", "the window's controls never appeared")
        return 1
    for (role, name), node in sorted(by_name.items()):
        say("node", f"{role}|{name}")

    play = by_name[("push button", "Play")]
    stop = by_name[("push button", "Stop")]
    for key, node in (("play", play), ("stop", stop)):
        say(f"{key}-states", ",".join(sorted(states(node))))
        say(f"{key}-description", node.description)
    for key in ("Volume", "Tempo"):
        value = by_name[("slider", key)].queryValue()
        say(f"{key.lower()}-value", int(value.currentValue))
        say(f"{key.lower()}-range", f"{int(value.minimumValue)}..{int(value.maximumValue)}")
    for (role, name) in by_name:
        if role == "label" and name.startswith("Timer"):
            say("timer", name)

    # A value set as a screen reader sets it, while the sound is stopped.
    volume = by_name[("slider", "Volume")].queryValue()
    volume.currentValue = 80
    say("volume-value-after", int(volume.currentValue))

    action = play.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    say("play-actions", ",".join(names))
    action.doAction(names.index("Press"))
    pump(10, lambda: ("Play", 1) in changes and ("Stop", 0) in changes)
    for name, checked in changes:
        say("announced", f"{name} {checked}")
    say("play-states-after", ",".join(sorted(states(play))))
    say("stop-states-after", ",".join(sorted(states(stop))))

    return 0


sys.exit(main())
