#!/usr/bin/python3
# The program on a GNOME desktop, run inside tests/common/gnome-bed (GNOME Shell's headless
# compositor on a virtual monitor, with GNOME's desktop portal): a native GTK window with a known
# pattern, the program a native Wayland client started by its verbs, its captures compared with
# Shell's own picture of the same screen. Shell answers its screenshot interface only to a few
# bus names (its screenshot tool's among them): the test takes that name to ask it.
#
#   gnome-bed gnome_desktop.py <program> [GNOME.test_...]
import json
import os
import shutil
import subprocess
import sys
import time
import unittest

import dbus
import gi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wayland_desktop import (PATTERN_TITLE, TILE, ProgramHome, artifact, crop,  # noqa: E402
                             differences, overlay_painted, pixel, pixels, tile_colour,
                             wait_until)

PROGRAM = ""
# Where the test puts the pattern window (Shell's frame of it).
PATTERN_FRAME = (101, 81, 900, 600)
BED = "org.quorvex.GnomeBed"


class Shell:
    """GNOME Shell as the test asks it: the bed's extension and Shell's own screenshots."""

    def __init__(self, bus, folder):
        self.bus = bus
        self.folder = folder
        self.bed = dbus.Interface(bus.get_object(BED, "/GnomeBed"), BED)
        # Shell's screenshot tool's name, which Shell lets take screenshots.
        assert bus.request_name("org.gnome.Screenshot") == dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER
        self.shots = 0

    def windows(self):
        """Every window Shell shows, top first: title, pid, frame (x, y, width, height),
        fullScreen, focused."""
        return json.loads(str(self.bed.Windows()))

    def place(self, title, frame):
        return bool(self.bed.Place(title, *frame))

    def pointer(self, *steps):
        """Each step once Shell has the one before: the pointer where it went, the button as left."""
        state = [int(v) for v in self.bed.PointerAt()]
        for step in steps:
            what, *at = step.split()
            if what == "move":
                state[:2] = [int(v) for v in at]
            else:
                state[2] = int(what == "down")
            self.bed.Pointer(step)
            assert wait_until(lambda: [int(v) for v in self.bed.PointerAt()] == state, 10, every=0.01), \
                "Shell did not take %s" % step

    def key(self, name):
        """A press and release of the key (Clutter's name: "Escape")."""
        self.bed.Key(name)

    def still(self):
        """Shell's own picture of the screen, without the pointer: width, height, RGB rows."""
        self.shots += 1
        path = os.path.join(self.folder, "shell%d.png" % self.shots)
        done, written = self.bus.call_blocking(
            "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
            "Screenshot", "bbs", (False, False, path), timeout=60)
        assert done, "Shell took no screenshot"
        picture = pixels(str(written))
        os.remove(str(written))
        return picture


def message_texts(pids):
    """The texts the accessible windows of the processes show."""
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    texts = []

    def walk(node, depth):
        if node is None or depth > 30:
            return
        name = node.get_name()
        if name:
            texts.append(name)
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), depth + 1)
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() in pids:
            walk(app, 0)
    return texts


class Desktop(ProgramHome):
    """The pattern window where the test puts it, the pointer off it."""

    def __init__(self):
        super().__init__("quorvex-gnome-")
        # The program's messages are read through the accessibility bus.
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.bus = dbus.SessionBus()
        self.shell = Shell(self.bus, self.home)
        # The user allowed the screenshots once, in the dialog Shell showed at the first capture:
        # the desktop keeps the answer for programs not in a sandbox (whose application id is empty).
        self.bus.call_blocking("org.freedesktop.impl.portal.PermissionStore",
                               "/org/freedesktop/impl/portal/PermissionStore",
                               "org.freedesktop.impl.portal.PermissionStore", "SetPermission", "sbssas",
                               ("screenshot", True, "screenshot", "", ["yes"]))
        self.start([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "wayland_desktop.py"),
                    "--pattern-window"], dict(self.env, GDK_BACKEND="wayland"))
        assert wait_until(lambda: self.shell.place(PATTERN_TITLE, PATTERN_FRAME), 30), "the pattern window is not in place"
        self.shell.pointer("move 1800 1000")
        assert wait_until(self.settled, 60), "the screen does not settle: %s" % self.unsettled

    def settled(self):
        first = self.shell.still()
        time.sleep(0.2)
        self.unsettled = differences(first, self.shell.still())
        return not self.unsettled

    def program_windows(self):
        """The program's windows (those of a process started with this test's home)."""
        return [w for w in self.shell.windows() if self.ours(w["pid"]) and w["title"] != PATTERN_TITLE]

    def program_pids(self):
        return {int(pid) for pid in os.listdir("/proc") if pid.isdigit() and self.ours(pid)}


class GNOME(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop()
        self.addCleanup(self.desk.close)

    def verb(self, kind):
        """Starts the program with a capture verb as Shell starts the command of a keyboard
        shortcut, with a token that lets its window take the focus from the focused one; Shell's
        picture of the screen just before."""
        d = self.desk
        screen = d.shell.still()
        env = dict(d.env, XDG_ACTIVATION_TOKEN=str(d.shell.bed.LaunchToken()))
        self.assertEqual(subprocess.run([PROGRAM, "--capture=" + kind], env=env, timeout=30).returncode, 0)
        return screen

    def overlay(self):
        """The program's full-screen window, once it shows over the whole monitor above the
        pattern window."""
        def shown():
            for w in self.desk.shell.windows():  # top first
                if w["title"] == PATTERN_TITLE:
                    return None
                if self.desk.ours(w["pid"]) and w["fullScreen"] and w["frame"] == [0, 0, 1920, 1080]:
                    return w
            return None
        return wait_until(shown, 30)

    def captured(self, name):
        written = wait_until(self.desk.captures, 60)
        self.assertTrue(written, "nothing was captured; Shell shows: %s" % self.desk.shell.windows())
        shutil.copy(written[-1], artifact(name))
        return pixels(written[-1])

    def test_a_verb_captures_the_screen_as_shell_sees_it(self):
        screen = self.verb("screen")
        self.assertIsNone(differences(self.captured("gnome-screen.png"), screen))

    def test_a_region_dragged_on_the_overlay_is_what_shell_shows_there(self):
        d = self.desk
        screen = self.verb("region")
        self.assertTrue(self.overlay(), "no overlay over the screen: %s" % self.desk.shell.windows())
        self.assertTrue(overlay_painted(d.shell.still, screen, [(1201, 560), (1500, 800), (1900, 200)]),
                        "Shell shows no overlay over the desktop")
        # From inside the pattern window out over the desktop, from odd and even points.
        start, end = (801, 301), (1201, 560)
        steps = ["move %d %d" % (start[0], start[1] + 1), "move %d %d" % start, "down"]
        steps += ["move %d %d" % (start[0] + (end[0] - start[0]) * i // 4,
                                  start[1] + (end[1] - start[1]) * i // 4) for i in range(1, 5)]
        d.shell.pointer(*steps, "up")
        region = self.captured("gnome-region.png")
        self.assertIsNone(differences(region, crop(screen, 801, 301, 400, 259)))
        # And it shows the pattern window: a pattern tile, and its neighbour two tiles right.
        tiles = {bytes(tile_colour(tx, ty)): (tx, ty) for tx in range(120) for ty in range(68)}
        self.assertIn(pixel(region, 20, 20), tiles, "no pattern in the region")
        found = next(((x, y) for y in range(16, 40) for x in range(16, 40)
                      if pixel(region, x, y) in tiles and pixel(region, x - 1, y) != pixel(region, x, y)
                      and pixel(region, x, y - 1) != pixel(region, x, y)), None)
        self.assertTrue(found, "no tile corner in the region")
        tx, ty = tiles[pixel(region, *found)]
        self.assertEqual(pixel(region, found[0] + 2 * TILE, found[1]), bytes(tile_colour(tx + 2, ty)))

    def test_esc_on_the_overlay_ends_the_capture(self):
        d = self.desk
        screen = self.verb("region")
        self.assertTrue(self.overlay(), "no overlay over the screen: %s" % d.shell.windows())
        # A person presses Esc on the overlay they see: on a busy machine Shell lists it full
        # screen before the program has painted it, and a key then can come before the overlay
        # takes keys.
        self.assertTrue(overlay_painted(d.shell.still, screen, [(1201, 560), (1500, 800), (1900, 200)]),
                        "Shell shows no overlay over the desktop")
        # Shell gives the keyboard to whichever of the program's windows showed last: here the
        # zoom window beside the overlay.
        def zoom_window_focused():
            return [w for w in d.program_windows() if w["focused"] and not w["fullScreen"]]
        self.assertTrue(wait_until(zoom_window_focused, 30), "the zoom window has no focus: %s" % d.shell.windows())
        d.shell.key("Escape")
        self.assertTrue(wait_until(lambda: not [w for w in d.program_windows() if w["fullScreen"]], 30),
                        "the overlay stays: %s" % d.shell.windows())
        self.assertEqual(d.captures(), [])

    def test_a_window_pick_is_refused_with_the_reason(self):
        d = self.desk
        self.verb("window")
        # A message that says why, and no overlay: Shell tells no program where the windows are.
        said = wait_until(lambda: [t for t in message_texts(d.program_pids()) if "GNOME Shell" in t], 30)
        self.assertTrue(said, "no message names GNOME Shell: %s"
                        % [t for t in message_texts(d.program_pids()) if len(t) > 40])
        self.assertFalse([w for w in d.program_windows() if w["fullScreen"]], "the overlay showed")
        self.assertIn("capture a region instead", said[0])
        self.assertEqual(d.captures(), [])


if __name__ == "__main__":
    PROGRAM = os.path.realpath(sys.argv.pop(1))
    unittest.main()
