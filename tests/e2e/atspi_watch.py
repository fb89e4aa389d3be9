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

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib
    import pyatspi
except (ImportError, ValueError) as error:
    print(f"SKIPPED: python3-pyatspi is not installed ({error})", flush=True)
    sys.exit(77)


def say(key, value):
    print(f"{key} {value}", flush=True)


def skip_without_registry():
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                  None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000,
                                  None)
        address = reply.unpack()[0]
        bus = Gio.DBusConnection.new_for_address_sync(
            address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                      "org.freedesktop.DBus.Properties", "Get",
                      GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "ChildCount")),
                      None, Gio.DBusCallFlags.NONE, 10000, None)
    except GLib.Error as error:
        print(f"SKIPPED: no AT-SPI registry on this bus (at-spi2-core): {error.message}",
              flush=True)
        sys.exit(77)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def application():
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.name == "Chirrava":
            return candidate
    return None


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
        pump()
        app = application()
        time.sleep(0.05)
    if app is None:
        say("error", "no application Chirrava on the accessibility bus")
        return 1

    play = stop = None
    end = time.monotonic() + 20
    while (play is None or stop is None) and time.monotonic() < end:
        pump()
        play = find(app, "push button", "Play")
        stop = find(app, "push button", "Stop")
        time.sleep(0.05)
    if play is None or stop is None:
        say("error", "Play and Stop never appeared")
        return 1
    say("found", 1)

    seen = {}
    while True:
        pump()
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
