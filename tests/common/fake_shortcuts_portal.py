#!/usr/bin/python3
# A desktop portal for tests, on the test's own session bus, offering global shortcuts
# (org.freedesktop.portal.GlobalShortcuts) and answering through Request objects as the real
# portal does. Like a desktop it may give a shortcut another key than the one the program would
# like: by default it gives the preferred one ("CTRL+SHIFT+j" is described as "Ctrl+Shift+J").
#
# Tests steer it through org.quorvex.test.FakePortal on the portal's own object: Give(s id,
# s description) makes the desktop give that key from then on, Change() tells the latest session
# its keys changed (ShortcutsChanged), Activate(s id) sends Activated for it, Bound() reads the
# latest bind (id to preferred trigger) and Binds() how many binds came. Silence() makes it a
# desktop that never answers whether it offers global shortcuts (Unanswered() counts the questions
# left so). It also takes non-interactive screenshots (org.freedesktop.portal.Screenshot): a copy
# of the picture SetStill(s path) named, as the real portal hands out a file of its own.

import os
import shutil
import tempfile

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DESKTOP = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
CONTROL = "org.quorvex.test.FakePortal"


class State:
    given = {}
    bound = {}
    binds = 0
    session = None
    silent = False
    unanswered = []
    still = ""


def sender_part(sender):
    return sender[1:].replace(".", "_")


def described(trigger):
    """A preferred trigger in the words a desktop shows: CTRL+SHIFT+j as Ctrl+Shift+J."""
    names = {"CTRL": "Ctrl", "ALT": "Alt", "SHIFT": "Shift", "LOGO": "Meta"}
    parts = str(trigger).split("+")
    return "+".join([names.get(p, p) for p in parts[:-1]] + [parts[-1].upper()]) if trigger else ""


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass


class Session(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Session")
    def Close(self):
        if State.session == self.__dbus_object_path__:
            State.session = None
        self.remove_from_connection()


def answer_later(bus, sender, options, results):
    token = str(options.get("handle_token", "t%d" % id(options)))
    path = "%s/request/%s/%s" % (DESKTOP, sender_part(sender), token)
    request = Request(bus, path)

    def respond():
        request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature="sv"))
        request.remove_from_connection()
        return False
    GLib.idle_add(respond)
    return dbus.ObjectPath(path)


def shortcut_list():
    return dbus.Array([dbus.Struct((dbus.String(i), dbus.Dictionary({
        "description": dbus.String(d),
        "trigger_description": dbus.String(State.given.get(i, described(t)))}, signature="sv")),
        signature="sa{sv}") for i, (d, t) in sorted(State.bound.items())], signature="(sa{sv})")


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, DESKTOP)
        self.bus = bus

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        token = str(options.get("session_handle_token", "s"))
        path = "%s/session/%s/%s" % (DESKTOP, sender_part(sender), token)
        Session(self.bus, path)
        State.session = path
        return answer_later(self.bus, sender, options, {"session_handle": dbus.String(path)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        if str(session) != State.session:
            raise dbus.exceptions.DBusException("no such session")
        State.binds += 1
        State.bound = {str(i): (str(p.get("description", "")), str(p.get("preferred_trigger", "")))
                       for i, p in shortcuts}
        return answer_later(self.bus, sender, options, {"shortcuts": shortcut_list()})

    @dbus.service.method(SHORTCUTS, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def ListShortcuts(self, session, options, sender=None):
        return answer_later(self.bus, sender, options, {"shortcuts": shortcut_list()})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session, shortcuts):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v",
                         async_callbacks=("reply", "error"))
    def Get(self, interface, name, reply, error):
        if str(interface) == SHORTCUTS and str(name) == "version":
            if State.silent:
                State.unanswered.append(reply)  # kept, never called
                return
            reply(dbus.UInt32(1))
            return
        if str(interface) == SCREENSHOT and str(name) == "version":
            reply(dbus.UInt32(2))
            return
        error(dbus.exceptions.DBusException("org.freedesktop.DBus.Error.UnknownProperty",
                                            name="org.freedesktop.DBus.Error.UnknownProperty"))

    @dbus.service.method(SCREENSHOT, in_signature="sa{sv}", out_signature="o", sender_keyword="sender")
    def Screenshot(self, parent, options, sender=None):
        handle, copy = tempfile.mkstemp(suffix=".png")
        os.close(handle)
        shutil.copyfile(State.still, copy)
        return answer_later(self.bus, sender, options, {"uri": dbus.String("file://" + copy)})

    # The test's controls
    @dbus.service.method(CONTROL, in_signature="ss")
    def Give(self, shortcut, description):
        State.given[str(shortcut)] = str(description)

    @dbus.service.method(CONTROL, out_signature="b")
    def Change(self):
        if State.session is None:
            return False
        self.ShortcutsChanged(dbus.ObjectPath(State.session), shortcut_list())
        return True

    @dbus.service.method(CONTROL, in_signature="s", out_signature="b")
    def Activate(self, shortcut):
        if State.session is None:
            return False
        self.Activated(dbus.ObjectPath(State.session), shortcut, dbus.UInt64(0),
                       dbus.Dictionary({}, signature="sv"))
        return True

    @dbus.service.method(CONTROL, out_signature="a{ss}")
    def Bound(self):
        return dbus.Dictionary({i: t for i, (d, t) in State.bound.items()}, signature="ss")

    @dbus.service.method(CONTROL, out_signature="u")
    def Binds(self):
        return State.binds

    @dbus.service.method(CONTROL)
    def Silence(self):
        State.silent = True

    @dbus.service.method(CONTROL, out_signature="u")
    def Unanswered(self):
        return len(State.unanswered)

    @dbus.service.method(CONTROL, in_signature="s")
    def SetStill(self, path):
        State.still = str(path)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    Portal(bus)
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)  # released when dropped
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
