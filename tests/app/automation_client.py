#!/usr/bin/python3
# The automation objects as a script sees them: "quorvex /regserver" registers the service on a
# private session bus, a python3-dbus client creates objects (the bus starts
# "quorvex -automation"), reads and sets their properties, and releases them; the program then
# ends by itself, and "/unregserver" removes the registration.
#
#   automation_client.py <program>
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

import dbus

PROGRAM = os.path.realpath(sys.argv.pop(1)) if __name__ == "__main__" else ""
NAME = "org.quorvex.Quorvex"
ROOT = "/org/quorvex/Quorvex"
PROPS = "org.freedesktop.DBus.Properties"


class Session:
    """A private QUORVEX_HOME and XDG_DATA_HOME, and a session bus that activates from it."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="quorvex-automation-")
        self.env = dict(os.environ)
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XAUTHORITY"):
            self.env.pop(name, None)
        self.env.update(QUORVEX_HOME=self.home + "/home", XDG_DATA_HOME=self.home + "/data",
                        QT_QPA_PLATFORM="xcb")
        self.daemon = None
        # An X server of its own: the program registers its hotkeys there.
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp",
                                      "-screen", "0", "1024x768x24"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.env["DISPLAY"] = ":" + f.readline().strip()

    def program(self, *arguments):
        return subprocess.run([PROGRAM, *arguments], env=self.env, timeout=60,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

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
        for pid in self.started_programs():
            if pid not in (self.xvfb.pid, self.daemon.pid if self.daemon else 0):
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


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


class Automation(unittest.TestCase):
    def setUp(self):
        self.session = Session()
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


if __name__ == "__main__":
    unittest.main()
