#!/usr/bin/python3
# The Wayland bed's stills are its own: the portal's -wlr back end writes each one to the fixed
# name /tmp/out.png, which beds run beside each other on one machine would share. A bed takes a
# still of its screen through the portal: the still shows that screen's colour, and the file of
# that name outside the bed is as it was.
#
#   wayland_bed_still.py WAYLAND-BED
import hashlib
import os
import subprocess
import sys
import time

COLOUR = "2a7f5c"


def inside():
    """In the bed: the screen painted the colour, a still through the portal, its first pixel."""
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf
    from portal_still import portal_still
    subprocess.run(["swaymsg", "output", "HEADLESS-1", "bg", "#" + COLOUR, "solid_color"], check=True,
                   stdout=subprocess.DEVNULL)
    # Painted once grim's picture shows it: the header of a PPM, then its first pixel.
    for _ in range(200):
        shot = subprocess.run(["grim", "-t", "ppm", "-"], check=True, capture_output=True).stdout
        if shot.split(b"\n", 3)[3][:3].hex() == COLOUR:
            break
        time.sleep(0.1)
    answer = portal_still()
    if answer.get("code") != 0:
        print("the portal refused the still: %s" % answer)
        return 1
    still = GdkPixbuf.Pixbuf.new_from_file(answer["uri"][len("file://"):])
    seen = bytes(still.get_pixels()[:3]).hex()
    if seen != COLOUR:
        print("the still shows %s, the screen %s" % (seen, COLOUR))
        return 1
    return 0


def outside(bed):
    if os.getuid() != 0:
        print("the bed keeps its stills apart only when started as root")
        return 77

    def state():
        try:
            with open("/tmp/out.png", "rb") as f:
                return os.stat(f.fileno()).st_mtime_ns, hashlib.sha256(f.read()).hexdigest()
        except FileNotFoundError:
            return None
    before = state()
    status = subprocess.run([bed, sys.executable, os.path.abspath(__file__), "--inside"]).returncode
    if status != 0:
        return status
    # The bed makes the name, empty, when the machine has none, to mount its own over it.
    after = state()
    if after != before and not (before is None and after[1] == hashlib.sha256(b"").hexdigest()):
        print("the bed's still went to the machine's /tmp/out.png")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(inside() if sys.argv[1:] == ["--inside"] else outside(sys.argv[1]))
