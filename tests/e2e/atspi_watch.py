#!/usr/bin/python3
"""Watches the desktop program through AT-SPI while a test works it, as lines "key value".

Run on the session bus of the test (DBUS_SESSION_BUS_ADDRESS), before the program starts, as
atspi_probe.py is. It prints "listening" once the accessibility bus answers, "found" once the
application "Chirrava" is there, and from then on a line each time something it watches
changes: "play 0|1" and "stop 0|1" (whether Play and Stop are checked, that is latched), and
"tooltip TEXT" for a tool tip the program shows. It ends when the program has gone.

Exit status 0 when the program came and went, 77 when the accessibility bus or its registry
cannot run here, 1 when the program never showed up.
"""
import sys
import time

from atspi_common import Atspi, GLib, application, drain, pyatspi, say, skip_without_registry


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None


def checked(node):
    node.clearCache()
    return int(node.getState().contains(pyatspi.STATE_CHECKED))


def tool_tips(app):
    """The texts of the tool tips shown now: top-level windows of their own."""
    app.clearCache()
    texts = []
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.getRoleName() == "tool tip":
            texts.append(child.name)
    return texts


def main():
    skip_without_registry()
    Atspi.set_timeout(30000, 60000)
    # A listener, so that the program's bridge knows from its start that someone listens.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed:checked")
    say("listening", 1)

    app = None
    end = time.monotonic() + 30
    while app is None and time.monotonic() < end:
        drain()
        app = application()
        time.sleep(0.05)
    if app is None:
        say("error", "no application Chirrava on the accessibility bus")
        return 1

    play = stop = None
    end = time.monotonic() + 20
    while (play is None or stop is None) and time.monotonic() < end:
        drain()
        play = find(app, "push button", "Play")
        stop = find(app, "push button", "Stop")
        time.sleep(0.05)
    if play is None or stop is None:
        say("error", "Play and Stop never appeared")
        return 1
    say("found", 1)

    seen = {}
    while True:
        drain()
        try:
            now = {"play": checked(play), "stop": checked(stop)}
            tips = tool_tips(app)
        except GLib.Error:
            break  # the program has gone
        if application() is None:
            break
        for key, value in now.items():
            if seen.get(key) != value:
                seen[key] = value
                say(key, value)
        for text in tips:
            if seen.get("tooltip") != text:
                seen["tooltip"] = text
                say("tooltip", text)
        if not tips:
            seen.pop("tooltip", None)
        time.sleep(0.1)
    say("gone", 1)
    return 0


sys.exit(main())
