# A still of the screen through the desktop portal, asked as the program asks it: the portal's
# answer (code, and the uri of the picture), empty when none came within the seconds given.
import os


def portal_still(seconds=30):
    import dbus
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    bus = dbus.SessionBus(private=True, mainloop=DBusGMainLoop())
    loop, answer = GLib.MainLoop(), {}
    token = "still_%d" % os.getpid()
    path = "/org/freedesktop/portal/desktop/request/%s/%s" % (bus.get_unique_name()[1:].replace(".", "_"), token)

    def response(code, results):
        answer.update(code=int(code), uri=str(results.get("uri", "")))
        loop.quit()
    bus.add_signal_receiver(response, "Response", "org.freedesktop.portal.Request", path=path)
    bus.get_object("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop").Screenshot(
        "", {"handle_token": token, "interactive": False}, dbus_interface="org.freedesktop.portal.Screenshot")
    GLib.timeout_add_seconds(seconds, loop.quit)
    loop.run()
    bus.close()
    return answer
