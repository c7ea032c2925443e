#!/usr/bin/python3
# A GTK 3 window at the place the arguments give (x y), for the element tree's tests: a tool bar
# with a button and a button that cannot be used (its tool item can), an entry, a label that cannot be used and a
# list. Once it is shown it prints each of those widgets' screen rectangles ("x y w h", in that
# order), its window's X id, and then "ready".
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import GdkX11, GLib, Gtk  # noqa: E402,F401

window = Gtk.Window(title="GTK elements")
window.move(int(sys.argv[1]), int(sys.argv[2]))
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=12)
box.set_border_width(12)
toolbar = Gtk.Toolbar()
usable = Gtk.ToolButton(label="Open")
locked = Gtk.ToolButton(label="Locked")
locked.get_child().set_sensitive(False)
toolbar.insert(usable, -1)
toolbar.insert(locked, -1)
entry = Gtk.Entry()
entry.set_text("typed here")
entry.set_size_request(320, -1)
label = Gtk.Label(label="A label that cannot be used")
label.set_sensitive(False)
listbox = Gtk.ListBox()
for text in ("first", "second", "third"):
    listbox.add(Gtk.Label(label=text))
for widget in (toolbar, entry, label, listbox):
    box.pack_start(widget, False, False, 0)
window.add(box)


def report():
    ox, oy = window.get_window().get_origin()[1:]
    for widget in (usable, locked, entry, label, listbox):
        a = widget.get_allocation()
        x, y = widget.translate_coordinates(window, 0, 0)
        print(ox + x, oy + y, a.width, a.height)
    print(window.get_window().get_xid())
    print("ready", flush=True)
    return False


window.connect("destroy", Gtk.main_quit)
window.show_all()
GLib.timeout_add(500, report)
Gtk.main()
