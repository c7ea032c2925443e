#!/usr/bin/python3
# A desktop portal for tests, on the test's own session bus: the ScreenCast interface, and the
# RemoteDesktop one unless --no-remote-desktop, answering through Request objects as the real
# portal does. A started session shares a node of tests/common/PipeWireTestSource.c, started
# here in the test's own PipeWire daemon; OpenPipeWireRemote hands out a connection to it.
# "Asking the user" is counted: a start without a restore token this portal gave (and has not
# revoked) asks. A wheel step on a RemoteDesktop session scrolls the source's page. The
# Screenshot interface answers without asking with a still of what a session would share first.
#
#   fake_screencast_portal.py SOURCE [--no-remote-desktop]
#
# Tests steer it through org.quorvex.test.FakePortal on the portal's own object: Reset(), SetAnswer(u) (0 grant,
# 1 cancel, 2 refuse), SetStillAnswer(s) (how the Screenshot call is answered: "" with a still,
# "no-reply" never, "silent" with a request that never gives its Response, "no-uri", "uri-not-text",
# "web-uri", "missing-file", "fifo" or "not-a-picture" with a granted Response naming no readable
# still), SetSourceArguments(as), SetRemoteDesktop(b) (whether the RemoteDesktop
# interface is offered), RevokeTokens(), StopStreams(), Change() (a source started with --damage
# sends its next frame), Refuse() (a source started with --dmabuf later sends its next frame in
# the buffer mmap refuses), Resize() (a source started with --resize-after offers its new size),
# WatchDisplay(s) (an X display whose shown windows are counted at every start and wheel step),
# and read Asks(), Starts(), Scrolls(), Pointer() (the last absolute place
# given), Screenshots(), and ShownWhileShared() (the most windows that display showed at a start or
# a wheel step).
import ctypes
import os
import socket
import subprocess
import sys
import uuid

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SOURCE = sys.argv[1]
DESKTOP = "/org/freedesktop/portal/desktop"
SCREENCAST = "org.freedesktop.portal.ScreenCast"
REMOTE = "org.freedesktop.portal.RemoteDesktop"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
CONTROL = "org.quorvex.test.FakePortal"


class State:
    remote_desktop = "--no-remote-desktop" not in sys.argv
    answer = 0
    source_arguments = []
    tokens = set()
    asks = 0
    starts = 0
    scrolls = 0
    pointer = (-1.0, -1.0)
    sessions = {}
    screenshots = 0
    display = ""
    shown = 0
    still_answer = ""


class RootsIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint32)), ("rem", ctypes.c_int),
                ("index", ctypes.c_int)]


class XScreen:
    """The windows an X server shows, through libxcb: the root's children whose map state is
    viewable."""
    xcb = None
    libc = ctypes.CDLL(None)

    @classmethod
    def load(cls):
        if cls.xcb is not None:
            return cls.xcb
        xcb = ctypes.CDLL("libxcb.so.1")
        for name in ("xcb_connect", "xcb_get_setup", "xcb_query_tree_reply",
                     "xcb_query_tree_children", "xcb_get_window_attributes_reply"):
            getattr(xcb, name).restype = ctypes.c_void_p
        xcb.xcb_setup_roots_iterator.restype = RootsIterator
        xcb.xcb_query_tree.restype = ctypes.c_uint
        xcb.xcb_get_window_attributes.restype = ctypes.c_uint
        cls.libc.free.argtypes = [ctypes.c_void_p]
        cls.xcb = xcb
        return xcb

    @classmethod
    def shown(cls, display):
        xcb = cls.load()
        connection = ctypes.c_void_p(xcb.xcb_connect(display.encode(), None))
        try:
            if xcb.xcb_connection_has_error(connection):
                raise RuntimeError("no X server at " + display)
            root = xcb.xcb_setup_roots_iterator(ctypes.c_void_p(xcb.xcb_get_setup(connection))).data[0]
            cookie = xcb.xcb_query_tree(connection, ctypes.c_uint32(root))
            tree = xcb.xcb_query_tree_reply(connection, ctypes.c_uint(cookie), None)
            if not tree:
                raise RuntimeError("no window tree from " + display)
            count = xcb.xcb_query_tree_children_length(ctypes.c_void_p(tree))
            children = ctypes.cast(xcb.xcb_query_tree_children(ctypes.c_void_p(tree)),
                                   ctypes.POINTER(ctypes.c_uint32))
            windows = [children[i] for i in range(count)]
            cls.libc.free(tree)
            shown = 0
            for window in windows:
                cookie = xcb.xcb_get_window_attributes(connection, ctypes.c_uint32(window))
                reply = xcb.xcb_get_window_attributes_reply(connection, ctypes.c_uint(cookie), None)
                if reply:
                    # map_state is byte 26 of the reply; 2 is viewable
                    shown += ctypes.cast(reply, ctypes.POINTER(ctypes.c_uint8))[26] == 2
                    cls.libc.free(reply)
            return shown
        finally:
            xcb.xcb_disconnect(connection)


def count_shown():
    if State.display:
        State.shown = max(State.shown, XScreen.shown(State.display))


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)

    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass

    @dbus.service.method("org.freedesktop.portal.Request")
    def Close(self):
        self.remove_from_connection()


class Session(dbus.service.Object):
    def __init__(self, bus, path, remote):
        super().__init__(bus, path)
        self.path = path
        self.remote = remote
        self.sources = {}
        self.devices = {}
        self.source = None
        self.node = 0

    def stop(self):
        if self.source and self.source.poll() is None:
            self.source.terminate()
            self.source.wait()
        self.source = None

    @dbus.service.method("org.freedesktop.portal.Session")
    def Close(self):
        self.stop()
        State.sessions.pop(self.path, None)
        self.remove_from_connection()


def answer_later(bus, sender, options, code, results):
    """The request object for the call's token; its Response goes out after the call's reply."""
    token = str(options.get("handle_token", "t%d" % id(options)))
    path = "%s/request/%s/%s" % (DESKTOP, sender_part(sender), token)
    request = Request(bus, path)

    def respond():
        request.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
        request.remove_from_connection()
        return False
    GLib.idle_add(respond)
    return dbus.ObjectPath(path)


def start_source():
    source = subprocess.Popen([SOURCE] + list(State.source_arguments), stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    line = source.stdout.readline().split()
    if len(line) != 2 or line[0] != "node":
        source.kill()
        return None, 0
    return source, int(line[1])


class RemoteDesktop(dbus.service.Object):
    """The RemoteDesktop half: a class of its own, as its methods share names with ScreenCast's
    (a method is found by its name and interface along the classes)."""

    @dbus.service.method(REMOTE, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        if not State.remote_desktop:
            raise dbus.exceptions.DBusException("org.freedesktop.DBus.Error.UnknownMethod",
                                                name="org.freedesktop.DBus.Error.UnknownMethod")
        return self.create(options, sender, True)

    @dbus.service.method(REMOTE, in_signature="osa{sv}", out_signature="o", sender_keyword="sender")
    def Start(self, session_path, parent, options, sender=None):
        return self.start(session_path, options, sender)

    @dbus.service.method(REMOTE, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def SelectDevices(self, session_path, options, sender=None):
        session = State.sessions.get(str(session_path))
        if session is None or not session.remote:
            raise dbus.exceptions.DBusException("no such remote desktop session")
        session.devices = dict(options)
        return answer_later(self.bus, sender, options, 0, {})

    @dbus.service.method(REMOTE, in_signature="oa{sv}ui", out_signature="")
    def NotifyPointerAxisDiscrete(self, session_path, options, axis, steps):
        session = State.sessions.get(str(session_path))
        if session is None or not session.remote or session.source is None:
            raise dbus.exceptions.DBusException("no such started remote desktop session")
        if int(axis) == 0:
            count_shown()
            State.scrolls += 1
            session.source.stdin.write("scroll %d\n" % int(steps))
            session.source.stdin.flush()

    @dbus.service.method(REMOTE, in_signature="oa{sv}udd", out_signature="")
    def NotifyPointerMotionAbsolute(self, session_path, options, stream, x, y):
        session = State.sessions.get(str(session_path))
        if session is None or not session.remote:
            raise dbus.exceptions.DBusException("no such remote desktop session")
        State.pointer = (float(x), float(y))


class Portal(RemoteDesktop):
    def __init__(self, bus):
        super().__init__(bus, DESKTOP)
        self.bus = bus

    def create(self, options, sender, remote):
        token = str(options.get("session_handle_token", uuid.uuid4().hex))
        path = "%s/session/%s/%s" % (DESKTOP, sender_part(sender), token)
        State.sessions[path] = Session(self.bus, path, remote)
        return answer_later(self.bus, sender, options, 0, {"session_handle": dbus.String(path)})

    def start(self, session_path, options, sender):
        session = State.sessions.get(str(session_path))
        if session is None:
            raise dbus.exceptions.DBusException("no such session")
        kept = session.devices if session.remote else session.sources
        token = str(kept.get("restore_token", ""))
        if token not in State.tokens:
            State.asks += 1
            if State.answer != 0:
                return answer_later(self.bus, sender, options, State.answer, {})
        State.tokens.discard(token)
        count_shown()
        session.source, session.node = start_source()
        if session.source is None:
            return answer_later(self.bus, sender, options, 2, {})
        State.starts += 1
        size = [int(v) for v in next((State.source_arguments[i + 1]
                                      for i, a in enumerate(State.source_arguments)
                                      if a == "--size"), "1920x1080").split("x")]
        stream = dbus.Struct((dbus.UInt32(session.node), dbus.Dictionary({
            "position": dbus.Struct((dbus.Int32(0), dbus.Int32(0)), signature="ii"),
            "size": dbus.Struct((dbus.Int32(size[0]), dbus.Int32(size[1])), signature="ii"),
            "source_type": dbus.UInt32(int(session.sources.get("types", 1)))}, signature="sv")),
            signature="ua{sv}")
        results = {"streams": dbus.Array([stream], signature="(ua{sv})")}
        if int(kept.get("persist_mode", 0)) == 2:
            new_token = uuid.uuid4().hex
            State.tokens.add(new_token)
            results["restore_token"] = dbus.String(new_token)
        if session.remote:
            results["devices"] = dbus.UInt32(int(session.devices.get("types", 2)))
        return answer_later(self.bus, sender, options, 0, results)

    # ScreenCast
    @dbus.service.method(SCREENCAST, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        return self.create(options, sender, False)

    @dbus.service.method(SCREENCAST, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def SelectSources(self, session_path, options, sender=None):
        session = State.sessions.get(str(session_path))
        if session is None:
            raise dbus.exceptions.DBusException("no such session")
        session.sources = dict(options)
        return answer_later(self.bus, sender, options, 0, {})

    @dbus.service.method(SCREENCAST, in_signature="osa{sv}", out_signature="o", sender_keyword="sender")
    def Start(self, session_path, parent, options, sender=None):
        return self.start(session_path, options, sender)

    @dbus.service.method(SCREENCAST, in_signature="oa{sv}", out_signature="h")
    def OpenPipeWireRemote(self, session_path, options):
        if str(session_path) not in State.sessions:
            raise dbus.exceptions.DBusException("no such session")
        runtime = os.environ.get("PIPEWIRE_RUNTIME_DIR") or os.environ["XDG_RUNTIME_DIR"]
        remote = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        remote.connect(os.path.join(runtime, "pipewire-0"))
        fd = dbus.types.UnixFd(remote.fileno())
        remote.close()
        return fd

    # Properties
    def properties(self, interface):
        if interface == SCREENCAST:
            return {"version": dbus.UInt32(4), "AvailableSourceTypes": dbus.UInt32(3),
                    "AvailableCursorModes": dbus.UInt32(7)}
        if interface == SCREENSHOT:
            return {"version": dbus.UInt32(2)}
        if interface == REMOTE and State.remote_desktop:
            return {"version": dbus.UInt32(2), "AvailableDeviceTypes": dbus.UInt32(7)}
        raise dbus.exceptions.DBusException("org.freedesktop.DBus.Error.UnknownInterface",
                                            name="org.freedesktop.DBus.Error.UnknownInterface")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        values = self.properties(str(interface))
        if str(name) not in values:
            raise dbus.exceptions.DBusException("org.freedesktop.DBus.Error.UnknownProperty",
                                                name="org.freedesktop.DBus.Error.UnknownProperty")
        return values[str(name)]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties(str(interface))

    # Screenshot
    @dbus.service.method(SCREENSHOT, in_signature="sa{sv}", out_signature="o", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def Screenshot(self, parent, options, sender=None, reply=None, error=None):
        State.screenshots += 1
        folder = os.environ.get("XDG_RUNTIME_DIR") or "/tmp"
        path = os.path.join(folder, "screenshot-%d.ppm" % State.screenshots)
        if os.path.lexists(path):
            os.remove(path)  # left by an earlier test
        mode = State.still_answer
        if mode == "no-reply":
            return  # the call itself is never answered
        if mode == "silent":
            token = str(options.get("handle_token", "t"))
            self.silent = Request(self.bus, "%s/request/%s/%s" % (DESKTOP, sender_part(sender), token))
            reply(self.silent)  # a request that never gives its Response
            return
        garbage = {"no-uri": {"size": dbus.UInt32(4)},
                   "uri-not-text": {"uri": dbus.Int32(7)},
                   "web-uri": {"uri": dbus.String("https://example.invalid/still.png")},
                   "missing-file": {"uri": dbus.String("file://" + path)},
                   "fifo": {"uri": dbus.String("file://" + path)}}
        if mode == "not-a-picture":
            with open(path, "w") as text:
                text.write("not a picture\n")
            garbage[mode] = {"uri": dbus.String("file://" + path)}
        if mode == "fifo":
            os.mkfifo(path)
        if mode in garbage:
            reply(answer_later(self.bus, sender, options, 0, garbage[mode]))
            return
        made = subprocess.run([SOURCE] + list(State.source_arguments) + ["--still", path]).returncode
        if made != 0:
            reply(answer_later(self.bus, sender, options, 2, {}))
            return
        reply(answer_later(self.bus, sender, options, 0, {"uri": dbus.String("file://" + path)}))

    # The test's controls
    @dbus.service.method(CONTROL)
    def Reset(self):
        for session in State.sessions.values():
            session.stop()
        State.answer, State.asks, State.starts, State.scrolls = 0, 0, 0, 0
        State.screenshots, State.display, State.shown = 0, "", 0
        State.still_answer = ""
        State.tokens.clear()
        State.pointer = (-1.0, -1.0)

    @dbus.service.method(CONTROL, in_signature="u")
    def SetAnswer(self, code):
        State.answer = int(code)

    @dbus.service.method(CONTROL, in_signature="s")
    def SetStillAnswer(self, mode):
        State.still_answer = str(mode)

    @dbus.service.method(CONTROL, in_signature="as")
    def SetSourceArguments(self, arguments):
        State.source_arguments = [str(a) for a in arguments]

    @dbus.service.method(CONTROL, in_signature="b")
    def SetRemoteDesktop(self, offered):
        State.remote_desktop = bool(offered)

    @dbus.service.method(CONTROL)
    def RevokeTokens(self):
        State.tokens.clear()

    @dbus.service.method(CONTROL)
    def StopStreams(self):
        for session in State.sessions.values():
            session.stop()

    @staticmethod
    def tell_sources(line):
        for session in State.sessions.values():
            if session.source and session.source.poll() is None:
                session.source.stdin.write(line + "\n")
                session.source.stdin.flush()

    @dbus.service.method(CONTROL)
    def Change(self):
        self.tell_sources("change")

    @dbus.service.method(CONTROL)
    def Resize(self):
        self.tell_sources("resize")

    @dbus.service.method(CONTROL)
    def Refuse(self):
        self.tell_sources("refuse")

    @dbus.service.method(CONTROL, in_signature="s")
    def WatchDisplay(self, display):
        State.display = str(display)

    @dbus.service.method(CONTROL, out_signature="u")
    def Screenshots(self):
        return State.screenshots

    @dbus.service.method(CONTROL, out_signature="u")
    def ShownWhileShared(self):
        return State.shown

    @dbus.service.method(CONTROL, out_signature="u")
    def Asks(self):
        return State.asks

    @dbus.service.method(CONTROL, out_signature="u")
    def Starts(self):
        return State.starts

    @dbus.service.method(CONTROL, out_signature="u")
    def Scrolls(self):
        return State.scrolls

    @dbus.service.method(CONTROL, out_signature="dd")
    def Pointer(self):
        return State.pointer


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus)
    portal.started = True
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)  # released when dropped
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
