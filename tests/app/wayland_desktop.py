#!/usr/bin/python3
# The program on a Wayland desktop, run inside tests/common/wayland-bed (headless sway with
# Xwayland and the desktop portal): a native GTK window with a known pattern and an Xwayland
# xterm side by side, the program a native Wayland client, its captures read through the
# portal and compared with grim's picture of the same screen.
#
#   wayland-bed wayland_desktop.py <program> [Wayland.test_...]
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import dbus
import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from portal_still import portal_still  # noqa: E402

PROGRAM = ""
NAME = "org.quorvex.Quorvex"
ROOT = "/org/quorvex/Quorvex"
PROPS = "org.freedesktop.DBus.Properties"
PATTERN_TITLE = "Wayland pattern"
TILE = 16


def tile_colour(tx, ty):
    """The colour of the pattern's tile (tx, ty): every tile of a 1920 x 1080 screen differs."""
    return ((tx * 37) % 256, (ty * 53) % 256, ((tx + ty) * 29 + 64) % 256)


def pattern_window():
    """A native GTK window showing the pattern from its own top-left corner."""
    gi.require_version("Gtk", "3.0")
    from gi.repository import GLib, Gtk
    width, height = 1920, 1080
    data = bytearray()
    for y in range(height):
        ty = y // TILE
        data += b"".join(bytes(tile_colour(tx, ty)) * TILE for tx in range(width // TILE))
    picture = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(data)), GdkPixbuf.Colorspace.RGB,
                                              False, 8, width, height, width * 3)
    window = Gtk.Window(title=PATTERN_TITLE)
    image = Gtk.Image.new_from_pixbuf(picture)
    image.set_halign(Gtk.Align.START)
    image.set_valign(Gtk.Align.START)
    scroller = Gtk.ScrolledWindow()
    scroller.set_policy(Gtk.PolicyType.EXTERNAL, Gtk.PolicyType.EXTERNAL)
    scroller.add(image)
    window.add(scroller)
    window.set_default_size(640, 480)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


def wait_until(condition, seconds, every=0.05):
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(every)


def sway_tree():
    return json.loads(subprocess.run(["swaymsg", "-t", "get_tree", "-r"], check=True,
                                     capture_output=True, text=True).stdout)


def sway_windows():
    """Every window sway shows: name, pid, rectangle (x, y, width, height), fullscreen."""
    found = []

    def walk(node):
        if node.get("pid") and node.get("type") in ("con", "floating_con"):
            r = node["rect"]
            found.append({"name": node.get("name") or "", "pid": node["pid"], "id": node["id"],
                          "visible": node.get("visible", False),
                          "app_id": node.get("app_id"), "class": (node.get("window_properties") or {}).get("class"),
                          "rect": (r["x"], r["y"], r["width"], r["height"]),
                          "fullscreen": node.get("fullscreen_mode", 0) != 0})
        for key in ("nodes", "floating_nodes"):
            for child in node.get(key, []):
                walk(child)
    walk(sway_tree())
    return found


def sway(*command):
    subprocess.run(["swaymsg", *command], check=True, stdout=subprocess.DEVNULL)


def pixels(path):
    """Width, height and the RGB bytes, rows packed, of a picture file."""
    pb = GdkPixbuf.Pixbuf.new_from_file(path)
    width, height, stride, n = pb.get_width(), pb.get_height(), pb.get_rowstride(), pb.get_n_channels()
    data = pb.get_pixels()
    rows = []
    for y in range(height):
        row = data[y * stride:y * stride + width * n]
        if n == 4:
            # Sliced, not walked byte by byte: a picture of two outputs took seconds on a busy
            # machine, longer than the waits that read it allow.
            rgb = bytearray(width * 3)
            for c in range(3):
                rgb[c::3] = row[c::4]
            row = rgb
        rows.append(bytes(row))
    return width, height, rows


def crop(picture, x, y, w, h):
    width, height, rows = picture
    return w, h, [row[x * 3:(x + w) * 3] for row in rows[y:y + h]]


def differences(a, b):
    """How many rows differ, and the first differing pixel."""
    if a[:2] != b[:2]:
        return "sizes %dx%d and %dx%d" % (a[0], a[1], b[0], b[1])
    bad = [y for y in range(a[1]) if a[2][y] != b[2][y]]
    if not bad:
        return None
    y = bad[0]
    x = next(i // 3 for i in range(len(a[2][y])) if a[2][y][i] != b[2][y][i])
    return "%d rows differ, first at (%d, %d): %s against %s" % (
        len(bad), x, y, tuple(a[2][y][x * 3:x * 3 + 3]), tuple(b[2][y][x * 3:x * 3 + 3]))


def blanked(picture, x, y, w, h):
    """The picture with a rectangle painted black (what may differ there is left out)."""
    width, height, rows = picture
    rows = list(rows)
    for r in range(max(0, y), min(height, y + h)):
        left, right = max(0, x), min(width, x + w)
        rows[r] = rows[r][:left * 3] + bytes(3 * (right - left)) + rows[r][right * 3:]
    return width, height, rows


def pixel(picture, x, y):
    return picture[2][y][x * 3:x * 3 + 3]


# Until an area is chosen the overlay shows the frozen screen dimmed: half-transparent black over
# it, which leaves each colour value at 127/255 of itself, rounded.
DIM = bytes((c * 127 + 127) // 255 for c in range(256))


def dimmed(picture):
    width, height, rows = picture
    return width, height, [row.translate(DIM) for row in rows]


def overlay_painted(still, screen, points, seconds=60):
    """Whether the desktop's own picture (still(): a fresh one each call) shows the overlay over
    the points, as a person sees it before they drag: each point no longer what the screen
    showed there. A desktop lists the window full screen once it asks for that size; on a busy
    machine the program's picture of that size comes later, and a press before it goes to the
    window under the overlay. Points where the screen is black would not change."""
    def shown():
        now = still()
        return all(pixel(now, *p) != pixel(screen, *p) for p in points)
    return wait_until(shown, seconds)


def dimmed_differences(shown, screen):
    """How the shown picture differs from the screen dimmed, each colour value given one either
    way for the rounding of the desktop's blending; None when it does not."""
    expected = dimmed(screen)
    if shown[:2] != expected[:2]:
        return differences(shown, expected)
    for y, (a, b) in enumerate(zip(shown[2], expected[2])):
        if a != b:
            for i in range(len(a)):
                if abs(a[i] - b[i]) > 1:
                    x = i // 3
                    return "first at (%d, %d): %s against the screen dimmed %s" % (
                        x, y, tuple(a[x * 3:x * 3 + 3]), tuple(b[x * 3:x * 3 + 3]))
    return None


def ants_phases(path, points):
    """The steps (0..7) of a marching outline that would show at the points of a picture file
    exactly what it shows: white where (x + y + step) % 8 < 4, else black."""
    pb = GdkPixbuf.Pixbuf.new_from_file(path)
    data, stride, n = pb.get_pixels(), pb.get_rowstride(), pb.get_n_channels()
    seen = [bytes(data[y * stride + x * n:y * stride + x * n + 3]) for x, y in points]
    white, black = b"\xff\xff\xff", b"\x00\x00\x00"
    return [step for step in range(8)
            if all(c == (white if (x + y + step) % 8 < 4 else black) for c, (x, y) in zip(seen, points))]


def portal_still_seconds():
    """How long the desktop portal takes for a still, asked as the program asks it."""
    started = time.monotonic()
    answer = portal_still()
    took = time.monotonic() - started
    assert answer.get("code") == 0, answer
    try:
        os.remove(answer["uri"][len("file://"):])
    except OSError:
        pass  # the bed's own file mounted over the portal's fixed name stays
    return took


def artifact(name):
    # The test runs as the bed's user, who may not write the build tree.
    folder = os.environ.get("QUORVEX_ARTIFACT_DIR") or os.path.join(tempfile.gettempdir(), "quorvex-artifacts")
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, name)


class ProgramHome:
    """A fresh home for the program, the processes a test starts, and the pictures it wrote;
    close() ends them all, and the programs the verbs started, found by their home."""

    def __init__(self, prefix):
        self.home = tempfile.mkdtemp(prefix=prefix)
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.update(QUORVEX_HOME=self.home + "/home", LANG="C.UTF-8")
        self.processes = []

    def start(self, argv, env):
        p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(p)
        return p

    def ours(self, pid):
        """Whether the process was started with this home."""
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                return ("QUORVEX_HOME=" + self.home + "/home").encode() in f.read().split(b"\0")
        except OSError:
            return False

    def captures(self):
        found = []
        for folder, _, files in os.walk(self.home + "/home"):
            found += [os.path.join(folder, f) for f in files if f.lower().endswith(".png")]
        return sorted(found, key=os.path.getmtime)

    def close(self):
        for p in reversed(self.processes):
            p.terminate()
        for p in reversed(self.processes):
            try:
                p.wait(20)
            except subprocess.TimeoutExpired:
                p.kill()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            if self.ours(pid):
                try:
                    os.kill(int(pid), 15)
                except OSError:
                    pass
        shutil.rmtree(self.home, ignore_errors=True)


class Desktop(ProgramHome):
    """The pattern window and an xterm side by side; the program's own windows float over them,
    so that the two keep their places while the program's come and go."""

    def __init__(self):
        super().__init__("quorvex-wayland-")
        config = os.environ["WAYLAND_BED_CONFIG"]
        with open(config, "a") as f:
            f.write('for_window [app_id="^quorvex$"] floating enable\n')
            # The pointer stays where a test puts it when the program's windows come and go.
            f.write("mouse_warping none\n")
        sway("reload")
        self.start([sys.executable, os.path.abspath(__file__), "--pattern-window"],
                   dict(self.env, GDK_BACKEND="wayland"))
        assert wait_until(lambda: self.window(PATTERN_TITLE), 20), "the pattern window did not show"
        self.start(["xterm", "-geometry", "80x24", "-fa", "DejaVu Sans Mono", "-fs", "11",
                    "-e", "sh", "-c", "echo Xwayland window; exec sleep 1000"], self.env)
        assert wait_until(lambda: any(w["class"] == "XTerm" and w["visible"] for w in sway_windows()), 20), \
            "the xterm did not show"
        # Both drawn: two pictures of the screen a moment apart are the same.
        assert wait_until(self.settled, 20), "the screen does not settle"

    def settled(self):
        first = self.grim("settle-a.png")
        time.sleep(0.2)
        return GdkPixbuf.Pixbuf.new_from_file(first).get_pixels() == \
            GdkPixbuf.Pixbuf.new_from_file(self.grim("settle-b.png")).get_pixels()

    def window(self, title):
        return next((w for w in sway_windows() if w["name"] == title and w["visible"]), None)

    def grim(self, name):
        path = os.path.join(self.home, name)
        subprocess.run(["grim", path], check=True)
        return path

    def program_windows(self, pid):
        return [w for w in sway_windows() if w["pid"] == pid]


class Wayland(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop()
        self.addCleanup(self.desk.close)
        self.bus = dbus.SessionBus()

    def served(self):
        return self.bus.name_has_owner(NAME)

    def program_pid(self):
        daemon = dbus.Interface(self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                                "org.freedesktop.DBus")
        return int(daemon.GetConnectionUnixProcessID(NAME))

    def assertSameAsGrim(self, path, reference, name):
        shutil.copy(path, artifact(name))
        problem = differences(pixels(path), pixels(reference))
        self.assertIsNone(problem, "the capture differs from grim's picture: %s" % problem)

    def test_a_verb_and_a_script_capture_the_screen_as_grim_sees_it(self):
        d = self.desk
        reference = d.grim("reference.png")
        shutil.copy(reference, artifact("wayland-screen-grim.png"))
        # No program runs: the verb starts it, and it captures by itself.
        verb = subprocess.run([PROGRAM, "--capture=screen"], env=d.env, timeout=20)
        self.assertEqual(verb.returncode, 0)
        self.assertTrue(wait_until(d.captures, 60), "the verb captured nothing")
        self.assertTrue(self.served(), "the program started by the verb serves no bus name")
        pid = self.program_pid()
        self.assertTrue(wait_until(lambda: d.program_windows(pid), 20))
        self.assertFalse([w for w in d.program_windows(pid) if w["app_id"] is None],
                         "the program is an Xwayland client, not a native one")
        self.assertSameAsGrim(d.captures()[-1], reference, "wayland-screen-verb.png")

        # The same through the automation objects of the running program.
        root = dbus.Interface(self.bus.get_object(NAME, ROOT), NAME)
        capture = self.bus.get_object(NAME, root.CreateObject("Quorvex.ImageCapture.1"))
        props = dbus.Interface(capture, PROPS)
        props.Set("", "Input", dbus.Int32(0))
        props.Set("", "bEnablePreviewWindow", dbus.Int16(0))
        # The editor the verb's capture opened floats over the desktop: out of the way first.
        self.hide_program(pid)
        self.assertEqual(dbus.Interface(capture, NAME + ".IImageCapture").Capture(timeout=60), 0)
        written = str(props.Get("", "CaptureFile"))
        self.assertSameAsGrim(written, reference, "wayland-screen-automation.png")

    def overlay(self, pid):
        """The program's full-screen window, once it shows."""
        return next((w for w in self.desk.program_windows(pid) if w["fullscreen"] and w["visible"]), None)

    def start_program(self, *arguments):
        d = self.desk
        program = d.start([PROGRAM, *arguments], d.env)
        self.assertTrue(wait_until(self.served, 30), "the program serves no bus name")
        self.assertTrue(wait_until(lambda: [w for w in d.program_windows(program.pid) if w["visible"]], 30),
                        "the capture window did not show")
        return program.pid

    def hide_program(self, pid):
        """The program's windows moved off the screen, into sway's scratchpad."""
        def hidden():
            shown = [w for w in self.desk.program_windows(pid) if w["visible"]]
            for w in shown:
                subprocess.run(["swaymsg", "[con_id=%d]" % w["id"], "move", "scratchpad"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return not shown
        self.assertTrue(wait_until(hidden, 10), "the program's windows stay on the screen")

    def out_of_the_way(self, pid):
        """The program's windows hidden, those that show meanwhile too, and the screen drawn
        without them."""
        def hidden():
            self.hide_program(pid)
            return self.desk.settled() and not [w for w in self.desk.program_windows(pid) if w["visible"]]
        self.assertTrue(wait_until(hidden, 30), "the program's windows stay")

    def drag(self, start, end, desktop=(1920, 1080), before_release=None):
        """A drag with the left button over a desktop of the size (every output). sway's seat
        cursor moves no client's pointer while a button is held, so the bed's virtual pointer
        moves it. before_release, when given, runs with the button held at the end."""
        sway("seat", "seat0", "cursor", "set", str(start[0]), str(start[1]))
        pointer = subprocess.Popen([os.environ["WAYLAND_BED_INPUT"], "--drive", str(desktop[0]),
                                    str(desktop[1])],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(pointer.kill)
        self.assertEqual(pointer.stdout.readline().strip(), "ready")
        steps = ["move %d %d" % start, "down"]
        steps += ["move %d %d" % (start[0] + (end[0] - start[0]) * i // 4,
                                  start[1] + (end[1] - start[1]) * i // 4) for i in range(1, 5)]
        for step in steps + ["up"]:
            if step == "up" and before_release:
                before_release()
            pointer.stdin.write(step + "\n")
            pointer.stdin.flush()
            self.assertEqual(pointer.stdout.readline().strip(), "ok", step)
        pointer.stdin.close()
        pointer.wait(10)

    def new_capture(self, before):
        return wait_until(lambda: [p for p in self.desk.captures() if p not in before], 30)

    def test_a_region_drawn_on_the_overlay_and_a_picked_window_are_what_grim_shows_there(self):
        d = self.desk
        reference = d.grim("reference.png")
        screen = pixels(reference)
        # The verb starts the program, whose region capture shows the frozen screen. The program
        # writes to the verb's standard error, which it keeps.
        errors = os.path.join(d.home, "verb-stderr.txt")
        with open(errors, "w") as f:
            self.assertEqual(subprocess.run([PROGRAM, "--capture=region"], env=d.env, timeout=20,
                                            stderr=f).returncode, 0)
        self.assertTrue(wait_until(self.served, 30), "the verb started no program")
        pid = self.program_pid()
        overlay = wait_until(lambda: self.overlay(pid), 30)
        self.assertTrue(overlay, "no overlay")
        self.assertEqual(overlay["rect"], (0, 0, 1920, 1080))
        # From the pattern window across into the xterm, from odd and even points.
        self.drag((901, 301), (1301, 560))
        written = self.new_capture([])
        self.assertTrue(written, "the region was not captured")
        shutil.copy(written[-1], artifact("wayland-region.png"))
        self.assertIsNone(differences(pixels(written[-1]), crop(screen, 901, 301, 400, 259)))

        # A window picked on the frozen screen: the native pattern window, whole. The compositor
        # draws the pointer into the screen's pictures: it stays where it will click. The
        # capture opens the editor, and the program's main window with it, a while after the
        # picture is written: both out of the way before grim's picture.
        def editor_shown():
            names = [w["name"] for w in d.program_windows(pid)]
            return "Quorvex" in names and any(n.endswith(" - Quorvex Painter") for n in names)
        self.assertTrue(wait_until(editor_shown, 30), "the capture opened no editor")
        self.out_of_the_way(pid)
        sway("seat", "seat0", "cursor", "set", "400", "500")
        screen = pixels(d.grim("reference-pick.png"))
        before = d.captures()
        self.assertEqual(subprocess.run([PROGRAM, "--capture=window"], env=d.env, timeout=20).returncode, 0)
        self.assertTrue(wait_until(lambda: self.overlay(pid), 30), "no overlay for the window pick")
        # The pointer enters the overlay when it moves.
        sway("seat", "seat0", "cursor", "set", "401", "500")
        sway("seat", "seat0", "cursor", "set", "400", "500")
        sway("seat", "seat0", "cursor", "press", "button1")
        sway("seat", "seat0", "cursor", "release", "button1")
        written = self.new_capture(before)
        self.assertTrue(written, "the window was not captured")
        shutil.copy(written[-1], artifact("wayland-window.png"))
        x, y, w, h = d.window(PATTERN_TITLE)["rect"]
        picked = pixels(written[-1])
        # The pointer's picture left out: the pattern window sets its own pointer when the
        # pointer comes to it, which a busy machine may draw after grim's picture.
        live = (400 - x - 32, 500 - y - 32, 64, 64)
        self.assertIsNone(differences(blanked(picked, *live), blanked(crop(screen, x, y, w, h), *live)))
        # And it is the pattern, from the window's own corner.
        self.assertEqual(picked[2][40][40 * 3:40 * 3 + 3], bytes(tile_colour(40 // TILE, 40 // TILE)))
        # A start, a drag and a pick print nothing.
        with open(errors) as f:
            self.assertEqual(f.read(), "")

    def second_output(self, position, first_position=None):
        """A second output of 1280 x 720 at the position, showing the pattern window, and the
        first output moved to first_position when given."""
        d = self.desk
        sway("create_output")
        sway("output", "HEADLESS-2", "resolution", "1280x720", "position", *map(str, position),
             "bg", "#603020", "solid_color")
        if first_position:
            sway("output", "HEADLESS-1", "position", *map(str, first_position))
        subprocess.run(["swaymsg", '[title="%s"]' % PATTERN_TITLE, "move", "container", "to", "output",
                        "HEADLESS-2"], check=True, stdout=subprocess.DEVNULL)
        self.assertTrue(wait_until(lambda: (d.window(PATTERN_TITLE) or {}).get("rect", (0, 0))[:2] == position, 20),
                        "the pattern window is not on the second output")

    def overlays(self, count=2):
        """The rectangles of the program's full-screen windows, sorted, once there are count."""
        shown = sorted(w["rect"] for w in self.desk.program_windows(self.pid) if w["fullscreen"] and w["visible"])
        return shown if len(shown) == count else None

    def frozen_on_outputs(self, name, start, outputs, park=(3100, 620), kind="region", scale=1):
        """The screen as grim sees it with the pointer parked at a point, then the overlay of a
        capture of the kind over every output (their rectangles as sway gives them). The pointer
        drawn into the frozen screen stays parked when the live one moves to start: once it
        shows there, the parked point's output shows the overlay's window. Points are the
        screen's pixels, which are the layout's times the scale."""
        d = self.desk
        if getattr(self, "pid", None):
            # The program's windows out of the way (its main window may come up late).
            self.out_of_the_way(self.pid)

        def put_pointer(x, y):
            sway("seat", "seat0", "cursor", "set", str(x // scale), str(y // scale))
        put_pointer(*park)
        self.assertTrue(wait_until(d.settled, 20), "the screen does not settle")
        reference = d.grim(name)
        shutil.copy(reference, artifact("wayland-outputs-" + name))
        screen = pixels(reference)
        right = max(x + w for x, y, w, h in outputs)
        bottom = max(y + h for x, y, w, h in outputs)
        self.assertEqual(screen[:2], (right * scale, bottom * scale))
        self.assertEqual(subprocess.run([PROGRAM, "--capture=" + kind], env=d.env, timeout=20).returncode, 0)
        self.assertTrue(wait_until(self.served, 30), "the verb started no program")
        self.pid = self.program_pid()
        self.assertEqual(wait_until(lambda: self.overlays(len(outputs)), 30), sorted(outputs),
                         "the frozen screen does not cover every output")
        put_pointer(start[0], start[1] + 100)
        put_pointer(*start)
        # Nothing is chosen yet: the frozen screen shows dimmed.
        corner = crop(screen, park[0], park[1], 16, 24)
        self.assertTrue(wait_until(lambda: dimmed_differences(crop(pixels(d.grim("frozen.png")), park[0], park[1], 16, 24),
                                                              corner) is None, 20),
                        "the output at %d,%d does not show the frozen screen dimmed" % park)
        # The desktop places the overlay's windows in the order they came, its own first: with
        # the window at the parked point shown, every one is in place, and the pointer moves
        # again (what it told of it before, on a window not yet placed, was off by the place).
        put_pointer(start[0], start[1] + 1)
        put_pointer(*start)
        return screen

    def test_a_region_dragged_on_a_second_output_is_what_grim_shows_there(self):
        d = self.desk
        # A second, smaller output right of the first, showing the pattern window.
        self.second_output((1920, 0))
        outputs = [(0, 0, 1920, 1080), (1920, 0, 1280, 720)]

        def picture_while_dragging(screen, dimmed, inside, name):
            """Both outputs while the button is held, for a person to look at: once the frozen
            screen shows dimmed at the points outside the rectangle being drawn and as it was
            at the point inside it. The headless compositor shows a window's new frames late,
            at times not before the pointer moves again: the picture is not judged here."""
            def shown():
                shot = pixels(d.grim("dragging.png"))
                return all(sum(pixel(shot, x, y)) < sum(pixel(screen, x, y)) for x, y in dimmed) and \
                    pixel(shot, *inside) == pixel(screen, *inside)

            def look():
                wait_until(shown, 10)
                shutil.copy(os.path.join(d.home, "dragging.png"), artifact(name))
            return look

        # Inside the second output, from odd and even points.
        screen = self.frozen_on_outputs("reference.png", (2001, 101), outputs)
        self.drag((2001, 101), (2601, 501), desktop=(3200, 1080),
                  before_release=picture_while_dragging(screen, [(3000, 650), (1950, 50), (2300, 550)],
                                                        (2200, 200), "wayland-second-output-dragging.png"))
        written = self.new_capture([])
        self.assertTrue(written, "the region on the second output was not captured")
        shutil.copy(written[-1], artifact("wayland-second-output-region.png"))
        self.assertIsNone(differences(pixels(written[-1]), crop(screen, 2001, 101, 600, 400)))
        # The pattern's own tiles, from the window's corner: not the first output's pixels.
        self.assertEqual(pixel(pixels(written[-1]), 0, 0), bytes(tile_colour(81 // TILE, 101 // TILE)))

        # Across the seam: pressed on the second output, let go on the first. The second
        # output's window has the pointer until it is let go and hands it on.
        before = d.captures()
        screen = self.frozen_on_outputs("reference-across.png", (2221, 201), outputs)
        self.drag((2221, 201), (1701, 600), desktop=(3200, 1080))
        written = self.new_capture(before)
        self.assertTrue(written, "the region across the outputs was not captured")
        shutil.copy(written[-1], artifact("wayland-across-outputs-region.png"))
        self.assertIsNone(differences(pixels(written[-1]), crop(screen, 1701, 201, 520, 399)))
        self.assertTrue(wait_until(lambda: not self.overlay(self.pid), 10), "the overlay stays on an output")

        # A window picked with a click on the second output: the pattern window there, whole.
        before = d.captures()
        screen = self.frozen_on_outputs("reference-pick.png", (2400, 300), outputs, kind="window")
        sway("seat", "seat0", "cursor", "press", "button1")
        sway("seat", "seat0", "cursor", "release", "button1")
        written = self.new_capture(before)
        self.assertTrue(written, "the window on the second output was not captured")
        shutil.copy(written[-1], artifact("wayland-second-output-window.png"))
        self.assertIsNone(differences(pixels(written[-1]), crop(screen, *d.window(PATTERN_TITLE)["rect"])))

    def keys(self, *names):
        subprocess.run(["wtype"] + [a for name in names for a in ("-k", name)], check=True)

    def test_staggered_outputs_show_the_frozen_screen_and_the_arrow_keys_move_across_them(self):
        d = self.desk
        # Neither output at the desktop's top-left corner: the first (the xterm) 300 rows down,
        # the second (the pattern window) right of it at the top, 660 rows shorter.
        self.second_output((1920, 0), first_position=(0, 300))
        outputs = [(0, 300, 1920, 1080), (1920, 0, 1280, 720)]
        # Regions chosen with the keys alone: Return starts one at the pointer, each press of an
        # arrow moves the pointer a pixel, and Return ends it there. The pointer drawn into the
        # frozen screen is parked on the second output, whose window the desktop places after
        # the first's.
        cases = [
            # From the first output across the seam onto the second.
            ("across", (1910, 400), (3000, 600), [("Right", 15), ("Down", 8)], (1910, 400, 15, 8)),
            # Near the second's top right corner, the desktop's edge on two sides: the arrows stop
            # there.
            ("edge", (3180, 12), (2600, 600), [("Right", 25), ("Up", 20)], (3180, 0, 19, 12)),
            # Below the second lies no output right of the first: they stop at its bottom row.
            ("gap", (2500, 705), (2600, 300), [("Down", 25), ("Right", 10)], (2500, 705, 10, 14)),
        ]
        for name, start, park, moves, region in cases:
            before = d.captures()
            screen = self.frozen_on_outputs("reference-%s.png" % name, start, outputs, park=park)
            # Each output shows its own part of the frozen screen, dimmed, pixel for pixel (the
            # live pointer's picture left out).
            live = (start[0] - 32, start[1] - 32, 64, 64)
            expected = blanked(screen, *live)
            shot = os.path.join(d.home, "staggered.png")
            self.assertTrue(wait_until(lambda: dimmed_differences(blanked(pixels(d.grim("staggered.png")), *live),
                                                                  expected) is None, 20),
                            "%s: the outputs do not show the frozen screen dimmed: %s"
                            % (name, dimmed_differences(blanked(pixels(shot), *live), expected)))
            shutil.copy(shot, artifact("wayland-staggered-overlay-%s.png" % name))
            self.keys("Return")
            for key, presses in moves:
                self.keys(*[key] * presses)
            self.keys("Return")
            written = self.new_capture(before)
            self.assertTrue(written, "%s: the region chosen with the keys was not captured" % name)
            shutil.copy(written[-1], artifact("wayland-staggered-keys-%s.png" % name))
            self.assertIsNone(differences(pixels(written[-1]), crop(screen, *region)), name)

    def test_the_marching_outline_keeps_step_on_every_output(self):
        d = self.desk
        self.second_output((1920, 0), first_position=(0, 300))
        self.pid = self.start_program()
        self.hide_program(self.pid)
        root = dbus.Interface(self.bus.get_object(NAME, ROOT), NAME)
        path = root.CreateObject("Quorvex.ImageCapture.1")
        props = dbus.Interface(self.bus.get_object(NAME, path), PROPS)
        props.Set("", "bEnablePreviewWindow", dbus.Int16(0))
        props.Set("", "Input", dbus.Int32(3))
        # Several areas: the capture starts with the whole frozen screen chosen, its outline
        # marching round the desktop's edge.
        props.Set("", "CaptureMultipleAreas", dbus.Int16(1))
        thread, outcome = self.capture_in_background(path)
        self.assertEqual(wait_until(self.overlays, 30), [(0, 300, 1920, 1080), (1920, 0, 1280, 720)])
        sway("seat", "seat0", "cursor", "set", "900", "900")
        # The outline's left side on the first output, its top on the second.
        left = [(0, y) for y in range(400, 416)]
        top = [(x, 0) for x in range(2000, 2016)]
        steps = []

        def marched():
            shot = os.path.join(d.home, "ants.png")
            subprocess.run(["grim", shot], check=True)
            on_first, on_second = ants_phases(shot, left), ants_phases(shot, top)
            if len(on_first) == 1 and on_first == on_second and on_first[0] not in steps:
                steps.append(on_first[0])
                shutil.copy(shot, artifact("wayland-outline-in-step.png"))
            return len(steps) >= 3
        # The two outputs show the outline at the same step, picture after picture, as it marches.
        self.assertTrue(wait_until(marched, 30), "the outline's steps on the two outputs differ: %s" % steps)
        self.keys("Escape")
        thread.join(60)
        self.assertFalse(thread.is_alive(), "the capture hangs")

    def test_at_twice_the_scale_the_overlay_and_a_region_from_odd_points_are_what_grim_shows(self):
        d = self.desk
        sway("output", "HEADLESS-1", "scale", "2")
        self.assertTrue(wait_until(lambda: pixels(d.grim("scaled.png"))[:2] == (1920, 1080) and d.settled(), 20),
                        "the output does not take the scale")
        # Points are the screen's pixels: half a point of the layout apart.
        screen = self.frozen_on_outputs("reference-scale2.png", (901, 301), [(0, 0, 960, 540)],
                                        park=(1700, 900), scale=2)
        # The overlay shows the frozen screen dimmed, pixel for pixel, the live pointer's picture
        # left out.
        live = (901 - 64, 301 - 64, 128, 128)
        expected = blanked(screen, *live)
        self.assertTrue(wait_until(lambda: dimmed_differences(blanked(pixels(d.grim("overlay-scale2.png")), *live),
                                                              expected) is None, 20),
                        "the overlay does not show the frozen screen dimmed: %s" % dimmed_differences(
                            blanked(pixels(os.path.join(d.home, "overlay-scale2.png")), *live), expected))
        shutil.copy(os.path.join(d.home, "overlay-scale2.png"), artifact("wayland-scale2-overlay.png"))
        self.drag((901, 301), (1301, 560), desktop=(1920, 1080))
        written = self.new_capture([])
        self.assertTrue(written, "the region was not captured")
        shutil.copy(written[-1], artifact("wayland-scale2-region.png"))
        self.assertIsNone(differences(pixels(written[-1]), crop(screen, 901, 301, 400, 259)))

    def test_a_verb_bound_in_the_desktops_keys_opens_the_overlay_of_the_running_program(self):
        d = self.desk
        pid = self.start_program()
        self.hide_program(pid)
        with open(os.environ["WAYLAND_BED_CONFIG"], "a") as f:
            f.write("bindsym Ctrl+Alt+r exec %s --capture=region\n" % PROGRAM)
        sway("reload")
        pressed = time.monotonic()
        subprocess.run(["wtype", "-M", "ctrl", "-M", "alt", "-k", "r", "-m", "alt", "-m", "ctrl"], check=True)
        self.assertTrue(wait_until(lambda: self.overlay(pid), 30, every=0.01), "no overlay")
        took = time.monotonic() - pressed
        # What it took is for the log: the desktop's still alone takes 0.4 to 0.9 s here, and a
        # busy machine stretches every step.
        print("the overlay showed %.2f s after the key; a still of the desktop takes %.2f s"
              % (took, portal_still_seconds()))
        subprocess.run(["wtype", "-k", "Escape"], check=True)
        self.assertTrue(wait_until(lambda: not self.overlay(pid), 10), "Esc did not close the overlay")

    def capture_in_background(self, path):
        """Capture() of the object at path on a connection of its own; the result comes later:
        the call's answer, or, for a capture that waits for a person (answered 2), the object's
        CaptureDone signal."""
        outcome = {}

        def run():
            from dbus.mainloop.glib import DBusGMainLoop
            from gi.repository import GLib
            bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"], mainloop=DBusGMainLoop())
            done = []
            bus.add_signal_receiver(lambda result: done.append(int(result)), "CaptureDone", path=path)
            try:
                result = int(bus.get_object(NAME, path).Capture(
                    dbus_interface=NAME + ".IImageCapture", timeout=60))
                deadline = time.monotonic() + 60
                while result == 2 and not done and time.monotonic() < deadline:
                    if not GLib.MainContext.default().iteration(False):
                        time.sleep(0.02)
                if result != 2 or done:
                    outcome["result"] = done[0] if result == 2 else result
            except dbus.exceptions.DBusException as e:
                outcome["error"] = e
            bus.close()
        thread = threading.Thread(target=run)
        thread.start()
        return thread, outcome

    def test_the_capture_commands_each_capture_or_say_once_why_they_cannot(self):
        d = self.desk
        pid = self.start_program()
        self.hide_program(pid)
        root = dbus.Interface(self.bus.get_object(NAME, ROOT), NAME)
        path = root.CreateObject("Quorvex.ImageCapture.1")
        props = dbus.Interface(self.bus.get_object(NAME, path), PROPS)
        props.Set("", "bEnablePreviewWindow", dbus.Int16(0))
        # The image inputs of the ribbon's capture commands that read the screen: those a Wayland
        # desktop allows capture or show the frozen screen (left with Esc); the others show one
        # message (closed with Return) and capture nothing.
        allowed = {0: "Screen", 1: "Window", 3: "Region", 4: "Shape"}
        refused = {7: "Menu", 5: "Cursor", 6: "Extended window", 2: "Object"}
        for kind, name in sorted({**allowed, **refused}.items()):
            props.Set("", "Input", dbus.Int32(kind))
            shown_before = {w["id"] for w in d.program_windows(pid) if w["visible"]}
            thread, outcome = self.capture_in_background(path)
            if kind != 0:
                def new_window():
                    return [w for w in d.program_windows(pid) if w["visible"] and w["id"] not in shown_before]
                shown = wait_until(new_window, 30)
                self.assertTrue(shown, "%s: nothing showed" % name)
                if kind in allowed:
                    self.assertTrue(wait_until(lambda: self.overlay(pid), 30), "%s: no overlay" % name)
                    key = "Escape"
                else:
                    self.assertEqual(len(shown), 1, "%s: %s" % (name, shown))
                    self.assertFalse(shown[0]["fullscreen"], "%s: the overlay showed" % name)
                    key = "Return"
                subprocess.run(["wtype", "-k", key], check=True)
            thread.join(60)
            self.assertFalse(thread.is_alive(), "%s: the capture hangs" % name)
            self.assertIn("result", outcome, "%s: %s" % (name, outcome))
            written = str(props.Get("", "CaptureFile"))
            if kind == 0:
                width, height, rows = pixels(written)
                self.assertTrue(any(any(row) for row in rows), "the screen was captured black")
                shutil.copy(written, artifact("wayland-walk-screen.png"))
            else:
                self.assertEqual(written, "", "%s captured" % name)
            self.assertTrue(wait_until(lambda: not [w for w in d.program_windows(pid) if w["visible"]
                                                    and w["id"] not in shown_before], 10),
                            "%s: a window stays" % name)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--pattern-window"]:
        pattern_window()
        sys.exit(0)
    PROGRAM = os.path.realpath(sys.argv.pop(1))
    unittest.main()
