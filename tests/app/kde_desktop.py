#!/usr/bin/python3
# The program on a KDE Plasma desktop, run inside tests/common/kde-bed (KWin on a virtual output
# with Xwayland and the KDE desktop portal): a native GTK window with a known pattern and an
# Xwayland xterm, the program a native Wayland client started by its verbs, its captures compared
# with KWin's own picture of the same screen (its screenshot interface, asked by the test).
#
#   kde-bed kde_desktop.py <program> <fake input helper> [KDE.test_...]
import json
import os
import shutil
import subprocess
import sys
import time
import unittest

import dbus
import dbus.service
import gi

gi.require_version("GdkPixbuf", "2.0")
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GdkPixbuf, GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wayland_desktop import (PATTERN_TITLE, TILE, ProgramHome, artifact, crop,  # noqa: E402
                             differences, overlay_painted, pixel, pixels, tile_colour,
                             wait_until)

PROGRAM = ""
FAKE_INPUT = ""
ANSWER_PATH = "/kde_desktop_test"
ANSWER_INTERFACE = "org.quorvex.KdeDesktopTest"
# Where the test puts the two windows (KWin's frames, decorations included).
PATTERN_FRAME = (101, 81, 900, 600)
XTERM_FRAME = (1100, 301, 600, 400)

DBusGMainLoop(set_as_default=True)


class Answers(dbus.service.Object):
    """What the test's KWin scripts send back."""

    def __init__(self, bus):
        super().__init__(bus, ANSWER_PATH)
        self.texts = []

    @dbus.service.method(ANSWER_INTERFACE, in_signature="s", out_signature="")
    def Answer(self, text):
        self.texts.append(str(text))


class KWin:
    """KWin as the test asks it: its scripts and its own screenshots."""

    def __init__(self, bus, folder):
        self.bus = bus
        self.folder = folder
        self.answers = Answers(bus)
        self.scripts = 0

    def script(self, body):
        """Runs a KWin script whose body ends by handing `result` back; the result, decoded."""
        self.scripts += 1
        path = os.path.join(self.folder, "script%d.js" % self.scripts)
        with open(path, "w") as f:
            f.write("var result = null;\n%s\ncallDBus(%s, %s, %s, 'Answer', JSON.stringify(result));\n"
                    % (body, json.dumps(self.bus.get_unique_name()), json.dumps(ANSWER_PATH),
                       json.dumps(ANSWER_INTERFACE)))
        name = "kde_desktop_test_%d" % self.scripts
        scripting = dbus.Interface(self.bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
        self.bus.call_blocking("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript", "ss",
                               (path, name))
        scripting.start()
        before = len(self.answers.texts)
        context = GLib.MainContext.default()
        answered = wait_until(lambda: (context.iteration(False), len(self.answers.texts) > before)[1], 20,
                              every=0.01)
        scripting.unloadScript(name)
        assert answered, "KWin ran no script"
        return json.loads(self.answers.texts[before])

    def windows(self):
        """Every window KWin shows: caption, pid, frame (x, y, width, height), full screen."""
        return self.script("""
            result = workspace.clientList().filter(function (w) { return !w.minimized; })
                .map(function (w) { var g = w.frameGeometry;
                    return {caption: w.caption, pid: w.pid, fullScreen: w.fullScreen,
                            frame: [g.x, g.y, g.width, g.height]}; });""")

    def place(self, caption, frame):
        """Puts the window with the caption at the frame; whether it is there."""
        x, y, w, h = frame
        return self.script("""
            workspace.clientList().forEach(function (w) {
                if (w.caption == %s) {
                    w.frameGeometry = {x: %d, y: %d, width: %d, height: %d};
                    result = [w.frameGeometry.x, w.frameGeometry.y, w.frameGeometry.width,
                              w.frameGeometry.height];
                } });""" % (json.dumps(caption), x, y, w, h)) == list(frame)

    def still(self):
        """KWin's own picture of the workspace, without the pointer: width, height, RGB rows."""
        read, write = os.pipe()
        try:
            answer = self.bus.call_blocking(
                "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
                "a{sv}h", ({"include-cursor": False, "native-resolution": True}, dbus.types.UnixFd(write)))
        finally:
            os.close(write)
        with os.fdopen(read, "rb") as f:
            data = f.read()
        width, height, stride = int(answer["width"]), int(answer["height"]), int(answer["stride"])
        # 4, 5 and 6 (RGB32, ARGB32 and its premultiplied form, opaque here) keep blue first.
        assert int(answer["format"]) in (4, 5, 6), answer
        rows = []
        for y in range(height):
            line = data[y * stride:y * stride + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(bytes(rgb))
        return width, height, rows


def save(picture, path):
    width, height, rows = picture
    GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(b"".join(rows)), GdkPixbuf.Colorspace.RGB, False, 8,
                                    width, height, width * 3).savev(path, "png", [], [])


class Desktop(ProgramHome):
    """The pattern window and an xterm where the test puts them."""

    def __init__(self):
        super().__init__("quorvex-kde-")
        self.bus = dbus.SessionBus()
        self.kwin = KWin(self.bus, self.home)
        # The bed's desktop entries name the program, this test's interpreter and the fake input
        # helper: KWin reads them when it is first asked.
        assert wait_until(self.authorized, 120, every=0.5), "KWin does not let the test take screenshots"
        self.start([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "wayland_desktop.py"), "--pattern-window"],
                   dict(self.env, GDK_BACKEND="wayland"))
        self.start(["xterm", "+bc", "-T", "Xwayland window", "-fa", "DejaVu Sans Mono", "-fs", "11",
                    "-e", "sh", "-c", "echo Xwayland window; exec sleep 1000"], self.env)
        for caption, frame in ((PATTERN_TITLE, PATTERN_FRAME), ("Xwayland window", XTERM_FRAME)):
            assert wait_until(lambda: self.kwin.place(caption, frame), 30), "%s is not in place" % caption
        self.input = subprocess.Popen([FAKE_INPUT], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        assert self.input.stdout.readline().strip() == "ready", "no fake input"
        # The pointer off the windows, and everything drawn: two pictures a moment apart agree.
        self.pointer("move 1800 1000")
        assert wait_until(self.settled, 60), "the screen does not settle: %s" % self.unsettled

    def pointer(self, *steps):
        for step in steps:
            self.input.stdin.write(step + "\n")
            self.input.stdin.flush()
            assert self.input.stdout.readline().strip() == "ok", step

    def still(self):
        return self.kwin.still()

    def authorized(self):
        try:
            return bool(self.still())
        except dbus.exceptions.DBusException as e:
            if not e.get_dbus_name().endswith("NoAuthorized"):
                raise
            return False

    def settled(self):
        first = self.still()
        time.sleep(0.2)
        second = self.still()
        self.unsettled = differences(first, second)
        if self.unsettled:
            save(first, artifact("kde-unsettled-a.png"))
            save(second, artifact("kde-unsettled-b.png"))
        return not self.unsettled

    def program_windows(self):
        """The program's windows (those of a process started with this test's home)."""
        return [w for w in self.kwin.windows() if self.ours(w["pid"])]

    def close(self):
        self.input.kill()
        super().close()


class KDE(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop()
        self.addCleanup(self.desk.close)

    def verb(self, kind):
        """Starts the program with a capture verb; KWin's picture of the screen just before."""
        d = self.desk
        screen = d.still()
        self.assertEqual(subprocess.run([PROGRAM, "--capture=" + kind], env=d.env, timeout=30).returncode, 0)
        return screen

    def overlay(self):
        """The program's full-screen window, once it shows."""
        return wait_until(lambda: next((w for w in self.desk.program_windows() if w["fullScreen"]), None), 30)

    def captured(self, name):
        written = wait_until(self.desk.captures, 60)
        self.assertTrue(written, "nothing was captured")
        shutil.copy(written[-1], artifact(name))
        return pixels(written[-1])

    def test_a_verb_captures_the_screen_as_kwin_sees_it(self):
        screen = self.verb("screen")
        save(screen, artifact("kde-screen-kwin.png"))
        self.assertIsNone(differences(self.captured("kde-screen.png"), screen))

    def test_a_region_dragged_on_the_overlay_is_what_kwin_shows_there(self):
        d = self.desk
        screen = self.verb("region")
        overlay = self.overlay()
        self.assertTrue(overlay, "no overlay")
        self.assertEqual(overlay["frame"], [0, 0, 1920, 1080])
        # Points on the xterm and the pattern's title bar: the bed's desktop is black.
        self.assertTrue(overlay_painted(d.still, screen, [(1600, 650), (1650, 400), (300, 90)]),
                        "KWin shows no overlay over the desktop")
        # From the pattern window across into the xterm, from odd and even points.
        start, end = (901, 301), (1301, 560)
        steps = ["move %d %d" % (start[0], start[1] + 1), "move %d %d" % start, "down"]
        steps += ["move %d %d" % (start[0] + (end[0] - start[0]) * i // 4,
                                  start[1] + (end[1] - start[1]) * i // 4) for i in range(1, 5)]
        d.pointer(*steps, "up")
        self.assertIsNone(differences(self.captured("kde-region.png"), crop(screen, 901, 301, 400, 259)))

    def test_a_window_picked_on_the_overlay_is_what_kwin_shows_of_it(self):
        d = self.desk
        screen = self.verb("window")
        self.assertTrue(self.overlay(), "no overlay for the window pick")
        d.pointer("move 400 501", "move 400 500", "down", "up")
        picked = self.captured("kde-window.png")
        self.assertIsNone(differences(picked, crop(screen, *PATTERN_FRAME)))
        # And it is the pattern window with its frame: the pattern's first tile inside the frame's
        # top-left corner, its neighbours beside and below it.
        corner = next(((x, y) for y in range(100) for x in range(100)
                       if pixel(picked, x, y) == bytes(tile_colour(0, 0))), None)
        self.assertTrue(corner, "the pattern's first tile is not in the picture's corner")
        x, y = corner
        self.assertEqual(pixel(picked, x + 2 * TILE, y), bytes(tile_colour(2, 0)))
        self.assertEqual(pixel(picked, x, y + 2 * TILE), bytes(tile_colour(0, 2)))


if __name__ == "__main__":
    PROGRAM = os.path.realpath(sys.argv.pop(1))
    FAKE_INPUT = os.path.realpath(sys.argv.pop(1))
    unittest.main()
