"""What the AT-SPI probes (atspi_probe.py, atspi_watch.py) share: the bindings, or exit 77
without them; their lines "key value"; the check that the accessibility bus and its registry
answer; the main context's events; the program's application on the accessibility bus."""
import sys
import time

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib  # noqa: F401 (for the probes)
    import pyatspi
except (ImportError, ValueError) as error:
    print(f"SKIPPED: python3-pyatspi is not installed ({error})", flush=True)
    sys.exit(77)


def say(key, value):
    print(f"{key} {value}", flush=True)


def skip_without_registry():
    """The accessibility bus comes from at-spi-bus-launcher, started on demand by the session
    bus; the registry from the accessibility bus. Without either there is nothing to test."""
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


def drain():
    """Delivers the events waiting in the main context."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def pump(seconds, done=lambda: False):
    """Delivers the events until done() or the time is up; done() then."""
    end = time.monotonic() + seconds
    while time.monotonic() < end and not done():
        drain()
        time.sleep(0.01)
    return done()


def application():
    """The program ("Chirrava") on the accessibility bus, or None."""
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.name == "Chirrava":
            return candidate
    return None
