#!/usr/bin/python3
# The automation objects as a script sees them: "quorvex /regserver" registers the service on a
# private session bus, a python3-dbus client creates objects (the bus starts
# "quorvex -automation"), reads and sets their properties, and releases them; the program then
# ends by itself, and "/unregserver" removes the registration. A script captures through the
# image profile: the screen into a file, and an overlay capture while the bus is served on; and
# through the text profile: the clipboard's text into a file.
#
#   automation_client.py <program> [Automation.test_...]
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
import zlib

import dbus

PROGRAM = os.path.realpath(sys.argv.pop(1)) if __name__ == "__main__" else ""
NAME = "org.quorvex.Quorvex"
ROOT = "/org/quorvex/Quorvex"
PROPS = "org.freedesktop.DBus.Properties"
INTROSPECTABLE = "org.freedesktop.DBus.Introspectable"
SCREEN = (640, 480)


class Session:
    """A private QUORVEX_HOME and XDG_DATA_HOME, and a session bus that activates from it."""

    def __init__(self, x_server=True):
        self.home = tempfile.mkdtemp(prefix="quorvex-automation-")
        self.env = dict(os.environ)
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XAUTHORITY"):
            self.env.pop(name, None)
        self.env.update(QUORVEX_HOME=self.home + "/home", XDG_DATA_HOME=self.home + "/data",
                        QT_QPA_PLATFORM="xcb" if x_server else "offscreen")
        self.daemon = None
        self.xvfb = None
        if not x_server:
            return
        # An X server of its own, whose screen shows a known pattern under an invisible pointer.
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-noreset",
                                      "-screen", "0", "%dx%dx24" % SCREEN], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.env["DISPLAY"] = ":" + f.readline().strip()
        with open(self.home + "/pattern.xbm", "w") as f:
            f.write(PATTERN_XBM)
        with open(self.home + "/blank.xbm", "w") as f:
            f.write("#define blank_width 16\n#define blank_height 16\n"
                    "static unsigned char blank_bits[] = {\n%s};\n" % ",".join(["0x00"] * 32))
        subprocess.run(["xsetroot", "-bitmap", self.home + "/pattern.xbm", "-fg", "#ff0000",
                        "-bg", "#0000ff", "-cursor", self.home + "/blank.xbm",
                        self.home + "/blank.xbm"], env=self.env, check=True)

    def program(self, *arguments):
        return subprocess.run([PROGRAM, *arguments], env=self.env, timeout=60,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def start_program(self, *arguments):
        """The program started by the test on the session's bus."""
        env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=self.address)
        return subprocess.Popen([PROGRAM, *arguments], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def start_bus(self):
        read, write = os.pipe()
        # The programs the bus starts inherit its output: none of it goes to the test's.
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write],
            env=self.env, pass_fds=(write,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.address = f.readline().strip()
        return dbus.bus.BusConnection(self.address)

    def started_programs(self):
        """The programs started with this session's home (by the bus or by the test)."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    if ("QUORVEX_HOME=" + self.home + "/home").encode() in f.read().split(b"\0"):
                        found.append(int(pid))
            except OSError:
                pass
        return found

    def close(self):
        ours = [p.pid for p in (self.daemon, self.xvfb) if p]
        for pid in self.started_programs():
            if pid not in ours:
                try:
                    os.kill(pid, 9)
                except OSError:
                    pass
        for process in (self.daemon, self.xvfb):
            if process:
                process.terminate()
                process.wait(10)
        shutil.rmtree(self.home, ignore_errors=True)

    @property
    def service_file(self):
        return self.home + "/data/dbus-1/services/org.quorvex.Quorvex.service"


# 16 by 16, tiled from the screen's top-left corner: bit set = red, clear = blue.
PATTERN_ROWS = [0x0F0F, 0x0F0F, 0xF0F0, 0xF0F0, 0x00FF, 0xFF00, 0x1248, 0x8421,
                0xFFFF, 0x0000, 0x5555, 0xAAAA, 0x0F0F, 0x3C3C, 0x7E7E, 0x8001]
PATTERN_XBM = ("#define pattern_width 16\n#define pattern_height 16\n"
               "static unsigned char pattern_bits[] = {\n%s};\n"
               % ",".join("0x%02x,0x%02x" % (r & 0xFF, r >> 8) for r in PATTERN_ROWS))


def pattern_at(x, y):
    return (255, 0, 0) if PATTERN_ROWS[y % 16] >> (x % 16) & 1 else (0, 0, 255)


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour, interlace = body[8], body[9], body[12]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
    bpp = 3 if colour == 2 else 4
    raw, stride, rows, prior = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prior[i], prior[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prior = line
    return width, height, rows


class Keyboard:
    """Keys pressed on the session's X server through XTest."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in (self.x11.XFlush, self.x11.XCloseDisplay):
            f.argtypes = [ctypes.c_void_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        assert self.display, "no X server at " + display

    def press(self, *keysyms):
        codes = [self.x11.XKeysymToKeycode(self.display, k) for k in keysyms]
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


ESCAPE, CONTROL, SHIFT = 0xFF1B, 0xFFE3, 0xFFE1


def mapped_windows(env):
    """The sizes of the top-level windows the X server shows."""
    listing = subprocess.run(["xwininfo", "-root", "-children"], env=env, check=True,
                             capture_output=True, text=True).stdout
    sizes = []
    for line in listing.splitlines():
        words = line.split()
        if not words or not words[0].startswith("0x"):
            continue
        info = subprocess.run(["xwininfo", "-id", words[0]], env=env, capture_output=True,
                              text=True).stdout
        if "Map State: IsViewable" in info:
            values = dict(l.strip().split(":", 1) for l in info.splitlines() if ":" in l)
            sizes.append((int(values["Width"]), int(values["Height"])))
    return sizes


def overlay_shown(env):
    return SCREEN in mapped_windows(env)


def pid_of(bus):
    return int(bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetConnectionUnixProcessID", "s",
                                 (NAME,)))


def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def repeat_until(action, condition, seconds, every=1.0):
    """Does the action, then again every so often, until the condition holds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        action()
        if wait_until(condition, min(every, deadline - time.monotonic())):
            return True
    return False


class Signals:
    """One signal of one object, as a second connection with GLib's main loop hears it."""

    def __init__(self, address, member, path):
        from dbus.mainloop.glib import DBusGMainLoop
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.bus = dbus.bus.BusConnection(address, mainloop=DBusGMainLoop())
        self.heard = []
        self.bus.add_signal_receiver(self.received, member, path=path)

    def received(self, *arguments):
        self.heard.append(tuple(int(a) for a in arguments))

    def hear(self, seconds):
        """Whether the signal has come, waiting for it at most that long."""
        deadline = time.monotonic() + seconds
        while not self.heard and time.monotonic() < deadline:
            if not self.context.iteration(False):
                time.sleep(0.02)
        return bool(self.heard)

    def close(self):
        self.bus.close()


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()

# Every class a script can make: its interface and each property with its bus type and the
# value a new object reads. Booleans read as 0 or -1.
CLASSES = {
    "Quorvex.AudioDeviceOptions.1": ("IAudioDeviceOptions", {}),
    "Quorvex.AutoScrollOptions.1": ("IAutoScrollOptions", {
        "AutoScrollMethod": ("i", 0), "ForegroundScrollingWindow": ("n", -1),
        "WindowScrollDelay": ("i", 500), "StartingPosition": ("i", 3)}),
    "Quorvex.ClipboardOptions.1": ("IClipboardOptions", {}),
    "Quorvex.ColorOptions.1": ("IColorOptions", {"ColorFormat": ("i", 1)}),
    "Quorvex.CursorOptions.1": ("ICursorOptions", {
        "CursorMethod": ("i", 1), "CursorFile": ("s", ""), "CursorID": ("i", 0)}),
    "Quorvex.DelayOptions.1": ("IDelayOptions", {
        "EnableDelayedCapture": ("n", 0), "DelaySeconds": ("i", 10),
        "EnableCountdownWindow": ("n", 1), "EnableAudio": ("n", 0)}),
    "Quorvex.ExtendedWindowOptions.1": ("IExtendedWindowOptions", {
        "SpecifiedSize": ("n", -1), "Width": ("i", 800), "Height": ("i", 600),
        "PreviewExtendedWindow": ("n", -1)}),
    "Quorvex.ExternalTool.1": ("IExternalTool", {}),
    "Quorvex.FTPOptions.1": ("IFTPOptions", {}),
    "Quorvex.HTTPOptions.1": ("IHTTPOptions", {}),
    "Quorvex.ImageCaptionOptions.1": ("IImageCaptionOptions", {}),
    "Quorvex.ImageCapture.1": ("IImageCapture", {
        "Input": ("i", 1), "CaptureMultipleAreas": ("n", 0), "BackgroundColor": ("i", 0xFFFFFF),
        "ImageCaptureValue": ("i", 0), "bEnablePreviewWindow": ("n", 1),
        "EditorToFront": ("n", 1), "ImageCaptureFlag": ("n", 1), "CaptureFile": ("s", "")}),
    "Quorvex.ImageFile.1": ("IImageFile", {"ImageFileType": ("i", 5)}),
    "Quorvex.ImageFilters.1": ("IImageFilters", {}),
    "Quorvex.MailOptions.1": ("IMailOptions", {}),
    "Quorvex.MenuOptions.1": ("IMenuOptions", {"CascadedMenu": ("n", -1)}),
    "Quorvex.ObjectOptions.1": ("IObjectOptions", {}),
    "Quorvex.ObjectTextOptions.1": ("IObjectTextOptions", {"XPos": ("i", 0), "YPos": ("i", 0)}),
    "Quorvex.RegionOptions.1": ("IRegionOptions", {
        "SelectionMethod": ("i", 0), "Height": ("i", 240), "StartX": ("i", 0),
        "StartY": ("i", 0), "UseStartPosition": ("n", 0), "Width": ("i", 320)}),
    "Quorvex.SchduleOptions.1": ("ISchduleOptions", {}),
    "Quorvex.ShapeOption.1": ("IShapeOptions", {}),
    "Quorvex.StartOptions.1": ("IStartOptions", {}),
    "Quorvex.StopOptions.1": ("IStopOptions", {}),
    "Quorvex.TWAINOptions.1": ("ITWAINOptions", {}),
    "Quorvex.TextCapture.1": ("ITextCapture", {"Input": ("i", 3), "CaptureFile": ("s", "")}),
    "Quorvex.TextFile.1": ("ITextFile", {}),
    "Quorvex.TextFilters.1": ("ITextFilters", {}),
    "Quorvex.ToolOptions.1": ("IToolOptions", {
        "Command": ("s", ""), "Arguments": ("s", ""), "InitialDirectory": ("s", "")}),
    "Quorvex.VideoCapture.1": ("IVideoCapture", {}),
    "Quorvex.VideoDeviceOptions.1": ("IVideoDeviceOptions", {}),
    "Quorvex.VideoFilters.1": ("IVideoFilters", {}),
    "Quorvex.WallpaperOptions.1": ("IWallpaperOptions", {}),
    "Quorvex.WatermarkOptions.1": ("IWatermarkOptions", {}),
    "Quorvex.WindowOptions.1": ("IWindowOptions", {
        "SelectionMethod": ("i", 0), "Handle": ("i", 0), "XPos": ("i", 0), "YPos": ("i", 0),
        "ClientArea": ("n", 0)}),
    "Vandrel.ExcelOptions.1": ("IExcelOptions", {}),
    "Vandrel.FlickrOptions.1": ("IFlickrOptions", {}),
    "Vandrel.HighlightOptions.1": ("IHighlightOptions", {}),
    "Vandrel.PPTOptions.1": ("IPPTOptions", {}),
    "Vandrel.WordOptions.1": ("IWordOptions", {}),
}


class Automation(unittest.TestCase):
    def setUp(self):
        self.session = Session(x_server="without_a_display" not in self._testMethodName)
        self.addCleanup(self.session.close)

    def error_of(self, call):
        with self.assertRaises(dbus.exceptions.DBusException) as caught:
            call()
        return caught.exception

    def test_objects_are_made_typed_and_freed_and_the_program_ends_after_the_last(self):
        s = self.session
        self.assertEqual(s.program("/regserver").returncode, 0)
        with open(s.service_file) as f:
            self.assertEqual(f.read(), "[D-BUS Service]\nName=%s\nExec=\"%s\" -automation\n"
                             % (NAME, PROGRAM))
        bus = s.start_bus()
        root = dbus.Interface(bus.get_object(NAME, ROOT), NAME)  # starts the program
        pid = pid_of(bus)

        # Every class is listed and introspects with typed properties.
        ids = [str(i) for i in root.ProgIds()]
        self.assertIn("Quorvex.WindowOptions.1", ids)
        self.assertIn("Vandrel.WordOptions.1", ids)
        path = root.CreateObject("Quorvex.WindowOptions.1")
        window = bus.get_object(NAME, path)
        xml = ET.fromstring(window.Introspect(dbus_interface="org.freedesktop.DBus.Introspectable"))
        interface = [i for i in xml if i.get("name") == NAME + ".IWindowOptions"][0]
        types = {p.get("name"): p.get("type") for p in interface.findall("property")}
        self.assertEqual(types, {"SelectionMethod": "i", "Handle": "i", "XPos": "i", "YPos": "i",
                                 "ClientArea": "n"})
        self.assertIn("Release", [m.get("name") for m in interface.findall("method")])

        # Defaults, round trips in each bus type, a wrong type refused with the value kept.
        props = dbus.Interface(window, PROPS)
        iface = NAME + ".IWindowOptions"
        self.assertEqual(props.Get(iface, "XPos"), 0)
        props.Set(iface, "XPos", dbus.Int32(120))
        self.assertEqual(props.Get(iface, "XPos"), 120)
        props.Set(iface, "ClientArea", dbus.Int16(-1))
        self.assertEqual(props.Get(iface, "ClientArea"), -1)
        for name, wrong in (("XPos", dbus.String("left")), ("ClientArea", dbus.Int32(1))):
            e = self.error_of(lambda: props.Set(iface, name, wrong))
            self.assertEqual(e.get_dbus_name(), "org.freedesktop.DBus.Error.InvalidArgs")
        self.assertEqual(props.GetAll(iface), {"SelectionMethod": 0, "Handle": 0, "XPos": 120,
                                               "YPos": 0, "ClientArea": -1})
        tool = bus.get_object(NAME, root.CreateObject("Quorvex.ToolOptions.1"))
        tool.Set("", "Command", "xdg-open", dbus_interface=PROPS)
        self.assertEqual(tool.Get("", "Command", dbus_interface=PROPS), "xdg-open")
        dbus.Interface(tool, NAME + ".IToolOptions").Release()

        # Unknown names are named in the error.
        e = self.error_of(lambda: root.CreateObject("Quorvex.Nothing.1"))
        self.assertEqual(e.get_dbus_name(), "org.quorvex.Quorvex.Error.UnknownProgId")
        self.assertIn("Quorvex.Nothing.1", e.get_dbus_message())
        e = self.error_of(lambda: props.Get(iface, "Colour"))
        self.assertEqual(e.get_dbus_name(), "org.freedesktop.DBus.Error.UnknownProperty")
        self.assertIn("Colour", e.get_dbus_message())
        e = self.error_of(lambda: bus.get_object(NAME, ROOT + "/999999", introspect=False)
                          .Get(iface, "XPos", dbus_interface=PROPS))
        self.assertEqual(e.get_dbus_name(), "org.freedesktop.DBus.Error.UnknownObject")
        self.assertIn(ROOT + "/999999", e.get_dbus_message())

        # A client has at most 256 objects; when it leaves, they go with it.
        other = dbus.bus.BusConnection(s.address)
        other_root = dbus.Interface(other.get_object(NAME, ROOT), NAME)
        made = [other_root.CreateObject("Quorvex.CursorOptions.1") for _ in range(256)]
        e = self.error_of(lambda: other_root.CreateObject("Quorvex.CursorOptions.1"))
        self.assertEqual(e.get_dbus_name(), "org.freedesktop.DBus.Error.LimitsExceeded")
        other.close()
        gone = lambda: self.error_of(  # noqa: E731
            lambda: bus.get_object(NAME, made[0], introspect=False).GetAll(
                "", dbus_interface=PROPS)).get_dbus_name().endswith("UnknownObject")
        self.assertTrue(wait_until(gone, 5), "the leaving client's objects are still there")
        nodes = ET.fromstring(bus.get_object(NAME, ROOT).Introspect(
            dbus_interface="org.freedesktop.DBus.Introspectable")).findall("node")
        self.assertEqual([ROOT + "/" + n.get("name") for n in nodes], [str(path)])

        # Release frees the object; with none left and no window the program ends.
        dbus.Interface(window, iface).Release()
        e = self.error_of(lambda: props.Get(iface, "XPos"))
        self.assertEqual(e.get_dbus_name(), "org.freedesktop.DBus.Error.UnknownObject")
        self.assertTrue(wait_until(lambda: not running(pid), 15), "the program is still running")

        self.assertEqual(s.program("/unregserver").returncode, 0)
        self.assertFalse(os.path.exists(s.service_file))

    def served(self):
        """The session's bus with the program started for scripts, and the bus's root object."""
        bus = self.session.start_bus()
        self.session.start_program("-automation")
        self.assertTrue(wait_until(lambda: bus.name_has_owner(NAME), 30), "no service")
        return bus, dbus.Interface(bus.get_object(NAME, ROOT), NAME)

    def interface_of(self, obj):
        xml = ET.fromstring(obj.Introspect(dbus_interface=INTROSPECTABLE))
        return [i for i in xml if i.get("name").startswith(NAME + ".I")][0], xml

    def test_every_class_introspects_typed_and_starts_from_its_defaults(self):
        bus, root = self.served()
        self.assertEqual(sorted(str(i) for i in root.ProgIds()), sorted(CLASSES))
        for prog_id, (interface_name, properties) in CLASSES.items():
            with self.subTest(prog_id):
                obj = bus.get_object(NAME, root.CreateObject(prog_id))
                interface, _ = self.interface_of(obj)
                self.assertEqual(interface.get("name"), NAME + "." + interface_name)
                self.assertEqual({p.get("name"): p.get("type") for p in interface.findall("property")},
                                 {name: t for name, (t, _) in properties.items()})
                values = obj.GetAll("", dbus_interface=PROPS)
                self.assertEqual({str(k): v for k, v in values.items()},
                                 {name: v for name, (_, v) in properties.items()})
                dbus.Interface(obj, NAME + "." + interface_name).Release()

        def make(prog_id):
            obj = bus.get_object(NAME, root.CreateObject(prog_id))
            return obj, dbus.Interface(obj, PROPS)

        # 16-bit values are kept sign-extended; a one-byte flag put as 1 reads as set.
        _, delay = make("Quorvex.DelayOptions.1")
        delay.Set("", "EnableDelayedCapture", dbus.Int16(-1))
        delay.Set("", "DelaySeconds", dbus.Int32(70000))
        self.assertEqual((delay.Get("", "EnableDelayedCapture"), delay.Get("", "DelaySeconds")),
                         (-1, 70000))
        _, region = make("Quorvex.RegionOptions.1")
        region.Set("", "UseStartPosition", dbus.Int16(1))
        region.Set("", "Width", dbus.Int32(1000))
        self.assertEqual((region.Get("", "UseStartPosition"), region.Get("", "Width")), (-1, 1000))
        # Two auto-scroll values are read-only in effect: their put changes nothing.
        _, scroll = make("Quorvex.AutoScrollOptions.1")
        scroll.Set("", "ForegroundScrollingWindow", dbus.Int16(0))
        scroll.Set("", "StartingPosition", dbus.Int32(1))
        scroll.Set("", "WindowScrollDelay", dbus.Int32(250))
        self.assertEqual([scroll.Get("", n) for n in
                          ("ForegroundScrollingWindow", "StartingPosition", "WindowScrollDelay")],
                         [-1, 3, 250])

        # The image profile: its process-wide flags are one for all, CaptureFile is the
        # program's to write, and its auto-scroll options live as long as it does.
        capture, capture_props = make("Quorvex.ImageCapture.1")
        _, other_props = make("Quorvex.ImageCapture.1")
        capture_props.Set("", "EditorToFront", dbus.Int16(0))
        capture_props.Set("", "Input", dbus.Int32(3))
        self.assertEqual((other_props.Get("", "EditorToFront"), other_props.Get("", "Input")), (0, 1))
        e = self.error_of(lambda: capture_props.Set("", "CaptureFile", "/tmp/x.png"))
        self.assertEqual(e.get_dbus_name(), "org.freedesktop.DBus.Error.PropertyReadOnly")
        interface, xml = self.interface_of(capture)
        self.assertEqual({m.get("name"): [a.get("type") for a in m.findall("arg")]
                          for m in interface.findall("method")},
                         {"Capture": ["i"], "GetAutoScrollOptions": ["o"], "Release": []})
        child_path = dbus.Interface(capture, NAME + ".IImageCapture").GetAutoScrollOptions()
        self.assertEqual(child_path, capture.object_path + "/AutoScrollOptions")
        self.assertIn("AutoScrollOptions", [n.get("name") for n in xml.findall("node")])
        child = bus.get_object(NAME, child_path)
        child_interface, _ = self.interface_of(child)
        self.assertEqual(child_interface.get("name"), NAME + ".IAutoScrollOptions")
        child.Set("", "AutoScrollMethod", dbus.Int32(2), dbus_interface=PROPS)
        self.assertEqual(child.Get("", "AutoScrollMethod", dbus_interface=PROPS), 2)
        dbus.Interface(capture, NAME + ".IImageCapture").Release()
        e = self.error_of(lambda: child.Get("", "AutoScrollMethod", dbus_interface=PROPS))
        self.assertEqual(e.get_dbus_name(), "org.freedesktop.DBus.Error.UnknownObject")

        # Text profiles capture too; video profiles have nothing for scripts.
        text, _ = make("Quorvex.TextCapture.1")
        self.assertIn("Capture", [m.get("name") for m in self.interface_of(text)[0].findall("method")])
        video, _ = make("Quorvex.VideoCapture.1")
        self.assertEqual([m.get("name") for m in self.interface_of(video)[0].findall("method")],
                         ["Release"])

    def test_a_script_start_without_a_display_is_served_and_ends_after_the_last_object(self):
        s = self.session
        bus = s.start_bus()
        program = s.start_program("-automation")
        self.assertTrue(wait_until(lambda: bus.name_has_owner(NAME), 30),
                        "the program never took the bus name")
        root = dbus.Interface(bus.get_object(NAME, ROOT), NAME)
        capture = bus.get_object(NAME, root.CreateObject("Quorvex.ImageCapture.1"))
        self.assertEqual(capture.Get("", "Input", dbus_interface=PROPS), 1)
        dbus.Interface(capture, NAME + ".IImageCapture").Release()
        self.assertEqual(program.wait(15), 0)

    def test_a_script_captures_the_screen_and_is_served_during_an_overlay_capture(self):
        s = self.session
        self.assertEqual(s.program("/regserver").returncode, 0)
        bus = s.start_bus()
        root = dbus.Interface(bus.get_object(NAME, ROOT), NAME)  # starts the program
        path = root.CreateObject("Quorvex.ImageCapture.1")
        self.assertEqual(mapped_windows(s.env), [], "a window shows")
        capture = bus.get_object(NAME, path)
        props = dbus.Interface(capture, PROPS)
        props.Set("", "Input", dbus.Int32(0))
        props.Set("", "bEnablePreviewWindow", dbus.Int16(0))
        self.assertEqual(dbus.Interface(capture, NAME + ".IImageCapture").Capture(timeout=60), 0)
        written = str(props.Get("", "CaptureFile"))
        self.assertTrue(written.startswith(s.home + "/home"), written)
        width, height, rows = read_png(written)
        self.assertEqual((width, height), SCREEN)
        wrong = [(x, y) for y in range(height) for x in range(width) if rows[y][x] != pattern_at(x, y)]
        self.assertEqual(wrong[:5], [], "%d pixels differ from the screen" % len(wrong))

        # A region chosen on the overlay waits for a person: the call is answered at once with
        # 2, the bus answers other calls and refuses a second capture meanwhile, and the
        # object's CaptureDone signal tells the end.
        props.Set("", "Input", dbus.Int32(3))
        done = Signals(s.address, "CaptureDone", path)
        self.addCleanup(done.close)
        self.assertEqual(dbus.Interface(capture, NAME + ".IImageCapture").Capture(timeout=60), 2)
        self.assertTrue(wait_until(lambda: overlay_shown(s.env), 20), "no overlay")
        other = bus.get_object(NAME, root.CreateObject("Quorvex.ImageCapture.1"))
        self.assertEqual(other.Get("", "Input", dbus_interface=PROPS), 1)
        e = self.error_of(lambda: other.Capture(dbus_interface=NAME + ".IImageCapture"))
        self.assertEqual(e.get_dbus_name(), "org.quorvex.Quorvex.Error.Busy")
        self.assertEqual(done.heard, [])
        keyboard = Keyboard(s.env["DISPLAY"])
        self.addCleanup(keyboard.close)
        self.assertTrue(repeat_until(lambda: keyboard.press(ESCAPE), lambda: done.hear(0.5),
                                     20), "Esc did not end the overlay")
        # Nothing was captured: the script hears failure.
        self.assertEqual(done.heard, [(1,)])
        self.assertEqual(props.Get("", "CaptureFile"), "")

    def test_a_window_picked_by_a_person_answers_the_call_at_once_and_signals_the_pick(self):
        s = self.session
        bus, root = self.served()
        path = root.CreateObject("Quorvex.ImageCapture.1")
        capture = bus.get_object(NAME, path)
        props = dbus.Interface(capture, PROPS)
        props.Set("", "bEnablePreviewWindow", dbus.Int16(0))
        # A new profile's input is the window, picked on the overlay.
        self.assertEqual(props.Get("", "Input"), 1)
        done = Signals(s.address, "CaptureDone", path)
        self.addCleanup(done.close)
        # A call that waited for the pick would run into the caller's time-out of 5 seconds,
        # as nobody picks until the overlay shows.
        self.assertEqual(dbus.Interface(capture, NAME + ".IImageCapture").Capture(timeout=5), 2)
        self.assertTrue(wait_until(lambda: overlay_shown(s.env), 20), "no overlay")
        self.assertFalse(done.hear(0.1), "the capture ended before the pick")
        # The pick: Escape ends it with nothing taken, and the signal says so.
        keyboard = Keyboard(s.env["DISPLAY"])
        self.addCleanup(keyboard.close)
        self.assertTrue(repeat_until(lambda: keyboard.press(ESCAPE), lambda: done.hear(0.5), 20),
                        "no CaptureDone after the pick")
        self.assertEqual(done.heard, [(1,)])

    def test_a_capture_from_the_capture_window_makes_a_script_capture_wait(self):
        s = self.session
        bus = s.start_bus()
        program = s.start_program()
        self.addCleanup(program.kill)
        self.assertTrue(wait_until(lambda: bus.name_has_owner(NAME), 30), "no service")
        root = dbus.Interface(bus.get_object(NAME, ROOT), NAME)
        obj = bus.get_object(NAME, root.CreateObject("Quorvex.ImageCapture.1"))
        capture = dbus.Interface(obj, NAME + ".IImageCapture")
        keyboard = Keyboard(s.env["DISPLAY"])
        self.addCleanup(keyboard.close)
        # The capture window's hotkey runs its profile: a window chosen on the overlay.
        self.assertTrue(repeat_until(lambda: keyboard.press(CONTROL, SHIFT, ord("s")),
                                     lambda: overlay_shown(s.env), 20, every=3), "no overlay")
        e = self.error_of(lambda: capture.Capture())
        self.assertEqual(e.get_dbus_name(), "org.quorvex.Quorvex.Error.Busy")
        self.assertTrue(repeat_until(lambda: keyboard.press(ESCAPE),
                                     lambda: not overlay_shown(s.env), 20))
        obj.Set("", "Input", dbus.Int32(0), dbus_interface=PROPS)
        obj.Set("", "bEnablePreviewWindow", dbus.Int16(0), dbus_interface=PROPS)
        self.assertTrue(wait_until(lambda: self.captured(capture), 10), "still busy")

    def test_a_script_captures_the_clipboards_text_into_a_file(self):
        s = self.session
        text = "Clipboard text \u00fcber alles \u2013 42\nsecond line"
        # A clipboard owner on the test's X server, in the foreground until the test ends.
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], env=s.env,
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.addCleanup(owner.kill)
        owner.stdin.write(text.encode())
        owner.stdin.close()
        self.assertEqual(s.program("/regserver").returncode, 0)
        bus = s.start_bus()
        root = dbus.Interface(bus.get_object(NAME, ROOT), NAME)
        obj = bus.get_object(NAME, root.CreateObject("Quorvex.TextCapture.1"))
        props = dbus.Interface(obj, PROPS)
        props.Set("", "Input", dbus.Int32(5))  # the clipboard
        self.assertEqual(dbus.Interface(obj, NAME + ".ITextCapture").Capture(timeout=60), 0)
        written = str(props.Get("", "CaptureFile"))
        self.assertTrue(written.startswith(s.home + "/home") and written.endswith(".txt"), written)
        with open(written, "rb") as f:
            self.assertEqual(f.read().decode("utf-8-sig"), text)

    def test_values_outside_a_list_or_range_are_refused_and_a_capture_of_nothing_fails(self):
        s = self.session
        self.assertEqual(s.program("/regserver").returncode, 0)
        bus = s.start_bus()
        root = dbus.Interface(bus.get_object(NAME, ROOT), NAME)
        made = {}

        def props_of(prog_id):
            if prog_id not in made:
                made[prog_id] = dbus.Interface(bus.get_object(NAME, root.CreateObject(prog_id)),
                                               PROPS)
            return made[prog_id]

        # (class, property, refused values, the edge values it takes[, the bus type])
        cases = [
            ("Quorvex.ImageCapture.1", "Input", (2147483647, -5, 14), (0, 13)),
            ("Quorvex.TextCapture.1", "Input", (9, -1), (0, 8)),
            ("Quorvex.CursorOptions.1", "CursorMethod", (4, -1), (0, 3)),
            ("Quorvex.AutoScrollOptions.1", "AutoScrollMethod", (4, -2147483648), (0, 3)),
            ("Quorvex.AutoScrollOptions.1", "WindowScrollDelay", (-1,), (0, 2147483647)),
            ("Quorvex.ColorOptions.1", "ColorFormat", (9, -1), (0, 8)),
            ("Quorvex.DelayOptions.1", "DelaySeconds", (-1,), (0, 3600)),
            ("Quorvex.ExtendedWindowOptions.1", "Width", (0, -800, 32768), (1, 32767)),
            ("Quorvex.ExtendedWindowOptions.1", "Height", (0,), (1, 3000)),
            ("Quorvex.RegionOptions.1", "SelectionMethod", (99, -1), (0, 2)),
            ("Quorvex.RegionOptions.1", "Width", (-100, 0, 32768), (1, 32767)),
            ("Quorvex.RegionOptions.1", "Height", (0, -1), (1, 32767)),
            ("Quorvex.RegionOptions.1", "StartX", (-2147483648, -32769, 32768), (-32768, 32767)),
            ("Quorvex.RegionOptions.1", "StartY", (2147483647,), (-1, 0)),
            ("Quorvex.RegionOptions.1", "UseStartPosition", (2, -2, 5), (-1, 0), dbus.Int16),
            ("Quorvex.WindowOptions.1", "SelectionMethod", (77, -1, 7), (0, 6)),
            ("Quorvex.WindowOptions.1", "Handle", (-1, -2147483648), (0, 0x1FFFFFFF)),
            ("Quorvex.WindowOptions.1", "XPos", (32768,), (-32768, 32767)),
            ("Quorvex.WindowOptions.1", "YPos", (-32769,), (-1, 1)),
            ("Quorvex.WindowOptions.1", "ClientArea", (7,), (-1, 0), dbus.Int16),
            ("Quorvex.ObjectTextOptions.1", "XPos", (40000,), (-5, 5)),
            ("Quorvex.ObjectTextOptions.1", "YPos", (-40000,), (5, -5)),
            ("Quorvex.ImageCapture.1", "bEnablePreviewWindow", (7, -2), (-1, 0, 1), dbus.Int16),
            ("Quorvex.ImageCapture.1", "CaptureMultipleAreas", (2,), (-1, 0), dbus.Int16),
            ("Quorvex.ImageCapture.1", "EditorToFront", (3,), (0, 1), dbus.Int16),
            ("Quorvex.ImageCapture.1", "ImageCaptureFlag", (-3,), (0, 1), dbus.Int16),
            ("Quorvex.ImageCapture.1", "BackgroundColor", (-1, 0x1000000), (0, 0xFFFFFF)),
            ("Quorvex.CursorOptions.1", "CursorID", (10, -1), (0, 9)),
            ("Quorvex.ImageFile.1", "ImageFileType", (7, -1), (0, 6)),
            ("Quorvex.DelayOptions.1", "EnableAudio", (2,), (-1, 0), dbus.Int16),
            ("Quorvex.MenuOptions.1", "CascadedMenu", (3,), (0, -1), dbus.Int16),
            ("Quorvex.ExtendedWindowOptions.1", "SpecifiedSize", (-7,), (0, -1), dbus.Int16),
        ]
        for prog_id, name, refused, taken, *bus_type in cases:
            props = props_of(prog_id)
            typed = bus_type[0] if bus_type else dbus.Int32
            before = props.Get("", name)
            for value in refused:
                e = self.error_of(lambda: props.Set("", name, typed(value)))
                self.assertEqual(e.get_dbus_name(), "org.freedesktop.DBus.Error.InvalidArgs",
                                 (prog_id, name, value))
                self.assertIn(name + " takes ", e.get_dbus_message())
                self.assertTrue(e.get_dbus_message().endswith("not %d" % value), e.get_dbus_message())
                self.assertEqual(props.Get("", name), before, (prog_id, name, value))
            for value in taken:
                props.Set("", name, typed(value))
                self.assertEqual(props.Get("", name), value, (prog_id, name))
        # The refusal names the list or the range.
        for prog_id, name, value, text in (
                ("Quorvex.RegionOptions.1", "SelectionMethod", dbus.Int32(99),
                 "SelectionMethod takes 0 to 2, not 99"),
                ("Quorvex.WindowOptions.1", "Handle", dbus.Int32(-1), "Handle takes 0 or more, not -1"),
                ("Quorvex.RegionOptions.1", "StartX", dbus.Int32(-2147483648),
                 "StartX takes -32768 to 32767, not -2147483648"),
                ("Quorvex.ImageCapture.1", "bEnablePreviewWindow", dbus.Int16(7),
                 "bEnablePreviewWindow takes 0 (no), or -1 or 1 (yes), not 7")):
            e = self.error_of(lambda: props_of(prog_id).Set("", name, value))
            self.assertEqual(e.get_dbus_message(), text)

        # An empty clipboard gives no picture: the capture fails and names no file.
        capture = props_of("Quorvex.ImageCapture.1")
        capture.Set("", "Input", dbus.Int32(12))
        capture.Set("", "bEnablePreviewWindow", dbus.Int16(0))
        self.assertEqual(dbus.Interface(capture, NAME + ".IImageCapture").Capture(timeout=60), 1)
        self.assertEqual(capture.Get("", "CaptureFile"), "")

        # A megabyte of a name comes back cut short.
        for call in (lambda: root.CreateObject("Q" * (1 << 20)),
                     lambda: capture.Get("", "P" * (1 << 20))):
            e = self.error_of(call)
            self.assertLess(len(e.get_dbus_message()), 300, e.get_dbus_message()[:100])
            self.assertIn(str(1 << 20), e.get_dbus_message())

    def captured(self, capture):
        try:
            return capture.Capture(timeout=60) == 0
        except dbus.exceptions.DBusException as e:
            self.assertEqual(e.get_dbus_name(), "org.quorvex.Quorvex.Error.Busy")
            return False


if __name__ == "__main__":
    unittest.main()
