// GNOME Shell as the tests ask it, on the session bus as org.quorvex.GnomeBed at /GnomeBed:
//   Windows()              every shown window, top first: title, pid, frame [x, y, width, height],
//                          fullScreen, focused
//   LaunchToken()          the token Shell gives a program it starts (as from a keyboard shortcut),
//                          which lets the program's first window take the focus
//   Place(title, x, y, w, h)  the window with the title put at the frame; whether it is there
//   Pointer(step)          "move X Y", "down" or "up" (the left button), through a virtual pointer
//   Key(name)              a press and release of the key (Clutter's name: "Escape", "Return")
//   PointerAt()            where the pointer is, and 1 while the left button is down, else 0
//   Quiet()                no overview, no clock: whether Shell has started and shows no overview
// Shell shows no panel clock (it would change between two pictures) and leaves the overview it
// opens at start.
/* exported init */
const { Clutter, Gio, GLib } = imports.gi;
const Main = imports.ui.main;

const Interface = `<node><interface name="org.quorvex.GnomeBed">
  <method name="Windows"><arg type="s" direction="out"/></method>
  <method name="Place">
    <arg type="s" direction="in"/><arg type="i" direction="in"/><arg type="i" direction="in"/>
    <arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="b" direction="out"/>
  </method>
  <method name="Pointer"><arg type="s" direction="in"/></method>
  <method name="Key"><arg type="s" direction="in"/></method>
  <method name="LaunchToken"><arg type="s" direction="out"/></method>
  <method name="PointerAt"><arg type="ai" direction="out"/></method>
  <method name="Quiet"><arg type="b" direction="out"/></method>
</interface></node>`;

// Top first.
function shownWindows() {
    const windows = global.get_window_actors().map(actor => actor.meta_window)
        .filter(w => w && !w.minimized && w.showing_on_its_workspace());
    return global.display.sort_windows_by_stacking(windows).reverse();
}

class Bed {
    constructor() {
        const seat = Clutter.get_default_backend().get_default_seat();
        this._pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    }

    Windows() {
        return JSON.stringify(shownWindows().map(w => {
            const r = w.get_frame_rect();
            return {
                title: w.get_title(), pid: w.get_pid(), fullScreen: w.is_fullscreen(),
                focused: w.has_focus(),
                frame: [r.x, r.y, r.width, r.height],
            };
        }));
    }

    Place(title, x, y, width, height) {
        const window = shownWindows().find(w => w.get_title() === title);
        if (!window)
            return false;
        window.move_resize_frame(true, x, y, width, height);
        const r = window.get_frame_rect();
        return r.x === x && r.y === y && r.width === width && r.height === height;
    }

    Pointer(step) {
        const [what, x, y] = step.split(' ');
        const now = GLib.get_monotonic_time();
        if (what === 'move')
            this._pointer.notify_absolute_motion(now, Number(x), Number(y));
        else
            this._pointer.notify_button(now, Clutter.BUTTON_PRIMARY,
                what === 'down' ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
    }

    LaunchToken() {
        const context = global.create_app_launch_context(global.get_current_time(), -1);
        const app = Gio.AppInfo.create_from_commandline('quorvex', null,
            Gio.AppInfoCreateFlags.SUPPORTS_STARTUP_NOTIFICATION);
        return context.get_startup_notify_id(app, []);
    }

    Key(name) {
        const key = Clutter[`KEY_${name}`];
        for (const state of [Clutter.KeyState.PRESSED, Clutter.KeyState.RELEASED])
            this._keyboard.notify_keyval(GLib.get_monotonic_time(), key, state);
    }

    PointerAt() {
        const [x, y, mods] = global.get_pointer();
        return [x, y, mods & Clutter.ModifierType.BUTTON1_MASK ? 1 : 0];
    }

    Quiet() {
        // Shell opens the overview once it has started up.
        if (Main.layoutManager._startingUp)
            return false;
        Main.panel.statusArea.dateMenu.container.hide();
        Main.overview.hide();
        return !Main.overview.visible && !Main.overview.animationInProgress;
    }
}

class Extension {
    enable() {
        this._bed = new Bed();
        this._object = Gio.DBusExportedObject.wrapJSObject(Interface, this._bed);
        this._object.export(Gio.DBus.session, '/GnomeBed');
        this._name = Gio.bus_own_name(Gio.BusType.SESSION, 'org.quorvex.GnomeBed',
            Gio.BusNameOwnerFlags.NONE, null, null, null);
    }

    disable() {
        Gio.bus_unown_name(this._name);
        this._object.unexport();
        this._bed = null;
    }
}

function init() {
    return new Extension();
}
