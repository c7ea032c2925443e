#!/usr/bin/python3
# The Wayland bed's stills are its own: the portal's -wlr back end writes each one to the fixed
# name /tmp/out.png, which beds run beside each other on one machine would share (each reading
# the other's pictures). A bed takes a still of its screen through the portal: the still shows
# that screen's colour, and the file it came in is not the one the machine has under that name.
#
#   wayland_bed_still.py WAYLAND-BED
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
    still = answer["uri"][len("file://"):]
    seen = bytes(GdkPixbuf.Pixbuf.new_from_file(still).get_pixels()[:3]).hex()
    if seen != COLOUR:
        print("the still shows %s, the screen %s" % (seen, COLOUR))
        return 1
    print("still file %d %d" % (os.stat(still).st_dev, os.stat(still).st_ino))
    return 0


def outside(bed):
    if os.getuid() != 0:
        print("the bed keeps its stills apart only when started as root")
        return 77
    run = subprocess.run([bed, sys.executable, os.path.abspath(__file__), "--inside"],
                         stdout=subprocess.PIPE, text=True)
    print(run.stdout, end="")
    if run.returncode != 0:
        return run.returncode
    told = [line.split()[2:] for line in run.stdout.splitlines() if line.startswith("still file ")]
    if len(told) != 1:
        print("the bed told no still's file")
        return 1
    machine = os.stat("/tmp/out.png")
    if told[0] == [str(machine.st_dev), str(machine.st_ino)]:
        print("the bed's still went to the machine's /tmp/out.png")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(inside() if sys.argv[1:] == ["--inside"] else outside(sys.argv[1]))
