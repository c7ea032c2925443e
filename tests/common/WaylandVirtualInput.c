/* A pointer and a keyboard for a compositor that has none (headless sway): a virtual pointer, so
 * that the seat offers clients a pointer which `swaymsg seat seat0 cursor ...` then drives, and a
 * virtual keyboard with the whole keymap of the "us" layout, so that the seat offers a keyboard
 * whose keys all have symbols before the first key is pressed. Both stay until the process is
 * ended (by a signal). Prints "ready" once the compositor has them.
 *
 *   wayland_virtual_input                     the devices alone
 *   wayland_virtual_input --drive WIDTH HEIGHT
 *       also reads lines from standard input and answers each with "ok" once the compositor
 *       has it: "move X Y" (a pointer motion to that point of a WIDTH x HEIGHT layout), "down"
 *       and "up" (the left button). sway moves no pointer of a client that holds a button down
 *       when its cursor is set by swaymsg; a drag takes these motions.
 *
 * The two wlroots protocols are not shipped as XML by the distribution: their few requests are
 * described here by hand, as wayland-scanner would have generated them. */

#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

/* zwlr_virtual_pointer_v1 and its manager (version 1). */
static const struct wl_interface zwlr_virtual_pointer_v1_interface;
static const struct wl_interface* pointer_create_types[] = {&wl_seat_interface,
                                                             &zwlr_virtual_pointer_v1_interface};
static const struct wl_interface* no_types[] = {NULL, NULL, NULL, NULL, NULL};
static const struct wl_message pointer_manager_requests[] = {
    {"create_virtual_pointer", "?on", pointer_create_types},
    {"destroy", "", no_types},
};
static const struct wl_interface zwlr_virtual_pointer_manager_v1_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, pointer_manager_requests, 0, NULL};
static const struct wl_message pointer_requests[] = {
    {"motion", "uff", no_types},
    {"motion_absolute", "uuuuu", no_types},
    {"button", "uuu", no_types},
    {"axis", "uuf", no_types},
    {"frame", "", no_types},
    {"axis_source", "u", no_types},
    {"axis_stop", "uu", no_types},
    {"axis_discrete", "uufi", no_types},
    {"destroy", "", no_types},
};
static const struct wl_interface zwlr_virtual_pointer_v1_interface = {
    "zwlr_virtual_pointer_v1", 1, 9, pointer_requests, 0, NULL};

/* zwp_virtual_keyboard_v1 and its manager (version 1). */
static const struct wl_interface zwp_virtual_keyboard_v1_interface;
static const struct wl_interface* keyboard_create_types[] = {&wl_seat_interface,
                                                              &zwp_virtual_keyboard_v1_interface};
static const struct wl_message keyboard_manager_requests[] = {
    {"create_virtual_keyboard", "on", keyboard_create_types},
};
static const struct wl_interface zwp_virtual_keyboard_manager_v1_interface = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, keyboard_manager_requests, 0, NULL};
static const struct wl_message keyboard_requests[] = {
    {"keymap", "uhu", no_types},
    {"key", "uuu", no_types},
    {"modifiers", "uuuu", no_types},
    {"destroy", "", no_types},
};
static const struct wl_interface zwp_virtual_keyboard_v1_interface = {
    "zwp_virtual_keyboard_v1", 1, 4, keyboard_requests, 0, NULL};

struct globals
{
    struct wl_seat* seat;
    struct wl_proxy* pointer_manager;
    struct wl_proxy* keyboard_manager;
};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version)
{
    struct globals* g = data;
    (void)version;
    if (strcmp(interface, "wl_seat") == 0 && !g->seat)
        g->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->pointer_manager =
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g->keyboard_manager =
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static int drive(struct wl_display* display, struct wl_proxy* pointer, uint32_t width,
                 uint32_t height)
{
    const uint32_t left_button = 0x110; /* BTN_LEFT */
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        unsigned x = 0, y = 0;
        if (sscanf(line, "move %u %u", &x, &y) == 2)
            wl_proxy_marshal(pointer, 1, now_ms(), x, y, width, height);
        else if (strncmp(line, "down", 4) == 0)
            wl_proxy_marshal(pointer, 2, now_ms(), left_button, 1u);
        else if (strncmp(line, "up", 2) == 0)
            wl_proxy_marshal(pointer, 2, now_ms(), left_button, 0u);
        else {
            fprintf(stderr, "virtual input: no such command: %s", line);
            return 2;
        }
        wl_proxy_marshal(pointer, 4); /* frame */
        if (wl_display_roundtrip(display) < 0)
            return 1;
        printf("ok\n");
        fflush(stdout);
    }
    return 0;
}

int main(int argc, char** argv)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtual input: no Wayland display\n");
        return 1;
    }
    struct globals g = {0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &g);
    wl_display_roundtrip(display);
    if (!g.seat || !g.pointer_manager || !g.keyboard_manager) {
        fprintf(stderr, "virtual input: the compositor offers no seat or no virtual devices\n");
        return 1;
    }
    struct wl_proxy* pointer = wl_proxy_marshal_constructor(
        g.pointer_manager, 0, &zwlr_virtual_pointer_v1_interface, g.seat, NULL);
    struct wl_proxy* keyboard = wl_proxy_marshal_constructor(
        g.keyboard_manager, 0, &zwp_virtual_keyboard_v1_interface, g.seat, NULL);

    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    struct xkb_keymap* keymap =
        context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : NULL;
    if (!text) {
        fprintf(stderr, "virtual input: the keymap could not be made\n");
        return 1;
    }
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)size) != 0) {
        fprintf(stderr, "virtual input: no memory file for the keymap\n");
        return 1;
    }
    char* map = mmap(NULL, size, PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return 1;
    memcpy(map, text, size);
    munmap(map, size);
    const uint32_t xkb_v1 = 1;
    wl_proxy_marshal(keyboard, 0, xkb_v1, fd, (uint32_t)size);
    close(fd);
    free(text);
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "virtual input: the compositor refused the devices\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    if (argc == 4 && strcmp(argv[1], "--drive") == 0)
        return drive(display, pointer, (uint32_t)atoi(argv[2]), (uint32_t)atoi(argv[3]));
    /* Until ended: the compositor removes both devices when the connection goes. */
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
