/* A program the picking tests start from a desktop entry: one window of the class it is given,
   shown until the test ends the connection. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    Display* d = XOpenDisplay(NULL);
    if (!d || argc < 2)
        return 1;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 50, 50, 200, 120, 0, 0, 0xFFFFFF);
    XClassHint hint = {argv[1], argv[1]};
    XSetClassHint(d, w, &hint);
    XMapWindow(d, w);
    XSync(d, False);
    for (int i = 0; i < 600; ++i) { /* at most a minute */
        if (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
        }
        usleep(100000);
    }
    return 0;
}
