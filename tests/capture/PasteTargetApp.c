/* A separate program to paste into: one window that, on Control+V, fetches the clipboard's text
 * and appends it, with a line feed, to the file named by its first argument. It prints its window
 * id and runs until killed. A second argument names its window class (as a desktop program's),
 * a third the clipboard type it fetches instead of text (image/png...), whose bytes it appends
 * as they came. */

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    const int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 400, 300, 320, 200, 0,
                                   BlackPixel(d, screen), WhitePixel(d, screen));
    XStoreName(d, w, "Paste target");
    XSelectInput(d, w, KeyPressMask | StructureNotifyMask | PropertyChangeMask);
    XWMHints hints;
    memset(&hints, 0, sizeof hints);
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(d, w, &hints);
    if (argc > 2) {
        XClassHint klass;
        klass.res_name = argv[2];
        klass.res_class = argv[2];
        XSetClassHint(d, w, &klass);
    }
    XMapWindow(d, w);
    XSync(d, False);
    printf("%lu\n", (unsigned long)w);
    fflush(stdout);

    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, argc > 3 ? argv[3] : "UTF8_STRING", False);
    const Atom slot = XInternAtom(d, "PASTE_TARGET_SLOT", False);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyPress) {
            const KeySym sym = XLookupKeysym(&e.xkey, 0);
            if (sym == XK_v && (e.xkey.state & ControlMask))
                XConvertSelection(d, clipboard, utf8, slot, w, e.xkey.time);
        } else if (e.type == SelectionNotify && e.xselection.property != None) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = NULL;
            if (XGetWindowProperty(d, w, slot, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                   &count, &after, &data) == Success && data) {
                FILE* out = fopen(argv[1], "ab");
                if (out) {
                    fwrite(data, 1, count * (format == 32 ? sizeof(long) : (unsigned long)format / 8), out);
                    if (argc <= 3)
                        fputc('\n', out);
                    fclose(out);
                }
                XFree(data);
            }
        }
    }
}
