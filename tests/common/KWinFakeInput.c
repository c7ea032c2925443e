/* A pointer and keys for tests on KWin's virtual output, which has no input device: KWin's fake
 * input protocol (org_kde_kwin_fake_input), which KWin grants to any client that asks. Prints
 * "ready" once KWin has the device, then reads lines from standard input and answers each with
 * "ok" once KWin has it:
 *   "move X Y"      the pointer to that point of the layout
 *   "down", "up"    the left button
 *   "key CODE"      a press and release of the key with that Linux key code (1: Esc, 28: Return)
 *
 * The distribution ships the protocol's XML only with the KDE developer packages: its few
 * requests are described here by hand, as wayland-scanner would have generated them. */

#include <stdio.h>
#include <string.h>

#include <wayland-client.h>

static const struct wl_interface* no_types[] = {NULL, NULL, NULL};
static const struct wl_message fake_input_requests[] = {
    {"authenticate", "ss", no_types},
    {"pointer_motion", "ff", no_types},
    {"button", "uu", no_types},
    {"axis", "uf", no_types},
    {"touch_down", "2uff", no_types},
    {"touch_motion", "2uff", no_types},
    {"touch_up", "2u", no_types},
    {"touch_cancel", "2", no_types},
    {"touch_frame", "2", no_types},
    {"pointer_motion_absolute", "3ff", no_types},
    {"keyboard_key", "4uu", no_types},
};
static const struct wl_interface fake_input_interface = {
    "org_kde_kwin_fake_input", 4, 11, fake_input_requests, 0, NULL};
enum { AUTHENTICATE = 0, BUTTON = 2, MOTION_ABSOLUTE = 9, KEYBOARD_KEY = 10 };

static struct wl_proxy* fake_input;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version)
{
    (void)data;
    if (strcmp(interface, fake_input_interface.name) == 0 && version >= 4 && !fake_input)
        fake_input = wl_registry_bind(registry, name, &fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(void)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake input: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "fake input: the compositor offers no fake input (version 4)\n");
        return 1;
    }
    wl_proxy_marshal(fake_input, AUTHENTICATE, "tests", "drives the program under test");
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "fake input: the compositor refused the device\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    const uint32_t left_button = 0x110; /* BTN_LEFT */
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        int x = 0, y = 0;
        unsigned key = 0;
        if (sscanf(line, "move %d %d", &x, &y) == 2) {
            wl_proxy_marshal(fake_input, MOTION_ABSOLUTE, wl_fixed_from_int(x),
                             wl_fixed_from_int(y));
        } else if (strncmp(line, "down", 4) == 0) {
            wl_proxy_marshal(fake_input, BUTTON, left_button, 1u);
        } else if (strncmp(line, "up", 2) == 0) {
            wl_proxy_marshal(fake_input, BUTTON, left_button, 0u);
        } else if (sscanf(line, "key %u", &key) == 1) {
            wl_proxy_marshal(fake_input, KEYBOARD_KEY, key, 1u);
            wl_proxy_marshal(fake_input, KEYBOARD_KEY, key, 0u);
        } else {
            fprintf(stderr, "fake input: no such command: %s", line);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        printf("ok\n");
        fflush(stdout);
    }
    return 0;
}
