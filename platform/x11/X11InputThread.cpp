/*
 * Runs global hotkeys and raw input over one private XCB connection with a thread that reads its
 * events. The public functions fetch the shared InputConnection, created on first use, and forward
 * to it; they send grabs and selections from the caller's thread, while the input thread waits for
 * events and runs the callbacks. One mutex guards the hotkeys, the keyboard tables and the
 * listener pointer, and it is released before a callback runs. A change of the keyboard mapping
 * rereads the tables and moves the grabs whose keycodes or lock bits changed.
 */
#include "platform/x11/X11InputThread.h"

#include "platform/x11/X11Log.h"

#include <QDebug>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <X11/keysym.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace x11 {

namespace {

// The X protocol's error code for a grab that another client already holds.
constexpr uint8_t kBadAccess = 10;
constexpr unsigned kLockMask = 1u << 1;
constexpr unsigned kMod2Mask = 1u << 4;
// The modifiers a hotkey is told apart by; the lock keys and buttons are not among them.
constexpr unsigned kHotkeyModifiers = kShiftMask | kControlMask | kAltMask | (1u << 6);

struct Hotkey
{
    unsigned long keysym = 0;
    unsigned modifiers = 0;
    HotkeyCallback onPress;
    std::vector<xcb_keycode_t> keycodes; // as grabbed now
};

// A published list is not changed in place. Adding or removing a listener edits a copy and swaps
// the pointer, so the input thread can walk its list without the lock.
struct CallbackList
{
    std::map<int, RawInputCallback> callbacks;
};

// The connection and the thread that reads it. Created on first use, never destroyed: the
// thread lives as long as the process.
class InputConnection
{
public:
    static InputConnection* Get();

    GrabResult Grab(unsigned long keysym, unsigned modifiers, HotkeyCallback onPress, int& handle);
    bool Ungrab(int handle);
    bool RawInputAvailable() const { return m_xiOpcode != 0; }
    int AddListener(RawInputCallback callback);
    void RemoveListener(int id);

private:
    InputConnection() = default;
    bool Open();
    void Run();
    void ReadKeyboardMapping();
    std::vector<xcb_keycode_t> KeycodesOf(unsigned long keysym) const;
    unsigned long KeysymOf(xcb_keycode_t keycode) const;
    std::vector<unsigned> LockVariants() const;
    // Grabs every lock variant; false (nothing left grabbed) when the server refused one.
    bool GrabKeycodes(const Hotkey& key, const std::vector<xcb_keycode_t>& keycodes, bool& refused);
    void UngrabKeycodes(const Hotkey& key);
    void Regrab();
    void SelectRawEvents(bool on);
    void OnKeyPress(const xcb_key_press_event_t* ev);
    void OnRawEvent(const xcb_ge_generic_event_t* ev);
    // Follows the modifier keys through the raw events, so a press is seen with the modifiers
    // held at that moment rather than at the moment it is read.
    void TrackModifier(unsigned long keysym, bool down);

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    // Set only in Open, before the input thread starts, and just read afterwards, so it needs no
    // lock. 0 means XInput is missing or too old.
    uint8_t m_xiOpcode = 0;

    mutable std::mutex m_lock; // everything below
    xcb_keycode_t m_minKeycode = 0;
    int m_keysymsPerKeycode = 0;
    std::vector<xcb_keysym_t> m_keysyms;
    unsigned m_numLock = kMod2Mask;
    unsigned m_scrollLock = 0;
    std::map<int, Hotkey> m_hotkeys;
    // Handles start at 1, which leaves 0 to mean that nothing was grabbed.
    int m_nextHandle = 1;
    std::shared_ptr<CallbackList> m_listeners = std::make_shared<CallbackList>();
    int m_nextListener = 1;
    // Atomic because the input thread updates it without the lock, while a caller adding the first
    // listener sets it from another thread.
    std::atomic<unsigned> m_heldModifiers{0};
};

InputConnection* InputConnection::Get()
{
    // The static's initialiser runs once, even when several threads arrive together. A failed Open
    // is remembered as null, so later calls do not try to connect again.
    static InputConnection* instance = [] {
        auto* c = new InputConnection;
        if (!c->Open()) {
            delete c;
            return static_cast<InputConnection*>(nullptr);
        }
        // Started only after Open has succeeded, so the thread finds the root, the opcode and the
        // keyboard tables filled in.
        std::thread([c] { c->Run(); }).detach();
        return c;
    }();
    return instance;
}

bool InputConnection::Open()
{
    if (!std::getenv("DISPLAY"))
        return false;
    int screenNumber = 0;
    m_conn = xcb_connect(nullptr, &screenNumber);
    // xcb_connect hands back an object even when it fails; the failure shows only here, and the
    // object must still be disconnected.
    if (xcb_connection_has_error(m_conn)) {
        xcb_disconnect(m_conn);
        m_conn = nullptr;
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
    // The screen number comes from the display name; roots are a linked walk, so the right one is
    // reached by stepping that many times.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;

    // Key presses of our grabs, and the mapping notices, come without selecting anything.
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(m_conn, &xcb_input_id);
    if (xi && xi->present) {
        // The query also tells the server which version this client speaks, which XInput 2 expects
        // before events are selected. The opcode is kept only for 2.2 or later: a reply of 2.1
        // leaves it 0 and raw input stays unavailable.
        auto* version = xcb_input_xi_query_version_reply(
            m_conn, xcb_input_xi_query_version(m_conn, 2, 2), nullptr);
        if (version && (version->major_version > 2 ||
                        (version->major_version == 2 && version->minor_version >= 2)))
            m_xiOpcode = xi->major_opcode;
        free(version);
    }
    std::lock_guard lock(m_lock);
    ReadKeyboardMapping();
    return true;
}

// Refills the keycode table and the lock bits from the server. The caller holds m_lock. If a reply
// does not come, the table stays empty or the lock bits keep their defaults (Mod2 for Num Lock,
// none for Scroll Lock).
void InputConnection::ReadKeyboardMapping()
{
    const xcb_setup_t* setup = xcb_get_setup(m_conn);
    m_minKeycode = setup->min_keycode;
    // Both ends are included: keycodes 8 to 255 make 248, which still fits the request's one-byte
    // count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(
        m_conn, xcb_get_keyboard_mapping(m_conn, setup->min_keycode, uint8_t(count)), nullptr);
    m_keysyms.clear();
    m_keysymsPerKeycode = 0;
    if (map) {
        m_keysymsPerKeycode = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
        free(map);
    }
    // Which modifier bits the lock keys set on this keyboard.
    m_numLock = kMod2Mask;
    m_scrollLock = 0;
    auto* mods = xcb_get_modifier_mapping_reply(m_conn, xcb_get_modifier_mapping(m_conn), nullptr);
    if (!mods)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods);
    // These searches read m_keysyms, so they must come after the new table has been stored.
    const auto num = KeycodesOf(XK_Num_Lock);
    const auto scroll = KeycodesOf(XK_Scroll_Lock);
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < mods->keycodes_per_modifier; ++k) {
            // The reply is eight rows, one for each modifier bit in order, with the same number of
            // keycodes in each. Num Lock's keycode found in row 4 gives 1 << 4, the Mod2 bit.
            // Unused places hold 0 and are skipped.
            const xcb_keycode_t code = codes[m * mods->keycodes_per_modifier + k];
            if (code == 0)
                continue;
            for (xcb_keycode_t n : num)
                if (n == code)
                    m_numLock = 1u << m;
            for (xcb_keycode_t s : scroll)
                if (s == code)
                    m_scrollLock = 1u << m;
        }
    free(mods);
}

// Lists the keycodes that carry the symbol in one of their columns; more than one key may do so.
// Empty when the symbol is 0 or the table could not be read. The caller holds m_lock.
std::vector<xcb_keycode_t> InputConnection::KeycodesOf(unsigned long keysym) const
{
    std::vector<xcb_keycode_t> codes;
    if (keysym == 0 || m_keysymsPerKeycode == 0)
        return codes;
    // A letter is listed as its small form first; either form finds the key.
    unsigned long lower = keysym;
    // XK_A (0x41) becomes XK_a (0x61), so a caller may name the key by its capital.
    if (keysym >= XK_A && keysym <= XK_Z)
        lower = keysym + (XK_a - XK_A);
    const size_t keys = m_keysyms.size() / size_t(m_keysymsPerKeycode);
    for (size_t k = 0; k < keys; ++k)
        for (int c = 0; c < m_keysymsPerKeycode; ++c) {
            const xcb_keysym_t s = m_keysyms[k * size_t(m_keysymsPerKeycode) + size_t(c)];
            if (s != 0 && (s == keysym || s == lower)) {
                codes.push_back(xcb_keycode_t(m_minKeycode + k));
                // One match is enough: a key that lists the symbol in several columns must not be
                // added, and so grabbed, twice.
                break;
            }
        }
    return codes;
}

unsigned long InputConnection::KeysymOf(xcb_keycode_t keycode) const
{
    if (keycode < m_minKeycode || m_keysymsPerKeycode == 0)
        return 0;
    // The table is flat, one run of columns for each key. With a lowest keycode of 8 and 7
    // columns, keycode 38 starts at (38 - 8) * 7 = 210, and that first column is the unshifted
    // symbol.
    const size_t at = size_t(keycode - m_minKeycode) * size_t(m_keysymsPerKeycode);
    return at < m_keysyms.size() ? m_keysyms[at] : 0;
}

// The server matches a grab's modifiers exactly, so each mix of lock keys needs a grab of its own.
// With Caps 0x02, Num 0x10 and no Scroll bit the result is 0, 0x10, 0x02 and 0x12. Repeats are
// dropped, since a missing lock bit of 0 would otherwise double the list.
std::vector<unsigned> InputConnection::LockVariants() const
{
    std::vector<unsigned> variants;
    for (unsigned caps : {0u, kLockMask})
        for (unsigned num : {0u, m_numLock})
            for (unsigned scroll : {0u, m_scrollLock}) {
                const unsigned v = caps | num | scroll;
                bool seen = false;
                for (unsigned have : variants)
                    seen = seen || have == v;
                if (!seen)
                    variants.push_back(v);
            }
    return variants;
}

// All or nothing: when one grab fails, those that succeeded are released again. No keycodes means
// nothing to send and counts as success, so Grab checks for that case beforehand. The caller holds
// m_lock.
bool InputConnection::GrabKeycodes(const Hotkey& key, const std::vector<xcb_keycode_t>& keycodes,
                                   bool& refused)
{
    refused = false;
    struct Sent
    {
        xcb_keycode_t keycode;
        unsigned mods;
        xcb_void_cookie_t cookie;
    };
    std::vector<Sent> sent;
    for (xcb_keycode_t code : keycodes)
        for (unsigned variant : LockVariants()) {
            const unsigned mods = key.modifiers | variant;
            // All requests go out before the first answer is read, so the whole set costs about
            // one round trip instead of one for each grab.
            sent.push_back({code, mods,
                            xcb_grab_key_checked(m_conn, 1, m_root, uint16_t(mods), code,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    bool ok = true;
    std::vector<bool> grabbed;
    for (const Sent& s : sent) {
        xcb_generic_error_t* error = xcb_request_check(m_conn, s.cookie);
        grabbed.push_back(!error);
        if (error) {
            ok = false;
            // Only an access error means another client has the key. Any other error still fails
            // the call, but leaves refused false, and Grab then reports NoKey.
            refused = refused || error->error_code == kBadAccess;
            free(error);
        }
    }
    if (!ok) {
        for (size_t i = 0; i < sent.size(); ++i)
            if (grabbed[i])
                xcb_ungrab_key(m_conn, sent[i].keycode, m_root, uint16_t(sent[i].mods));
        xcb_flush(m_conn);
    }
    return ok;
}

// Uses the lock bits known now, so it must run before they are reread; Regrab keeps the old ones
// and releases by those instead. The requests are only queued, and the caller has to push them
// out.
void InputConnection::UngrabKeycodes(const Hotkey& key)
{
    for (xcb_keycode_t code : key.keycodes)
        for (unsigned variant : LockVariants())
            xcb_ungrab_key(m_conn, code, m_root, uint16_t(key.modifiers | variant));
}

GrabResult InputConnection::Grab(unsigned long keysym, unsigned modifiers, HotkeyCallback onPress,
                                 int& handle)
{
    handle = 0;
    std::lock_guard lock(m_lock);
    // Drops lock and button bits, so 0x14 (Control with Mod2) is kept as 0x04. The same mask is
    // applied to the event in OnKeyPress, and the two must agree for a press to be matched.
    modifiers &= kHotkeyModifiers;
    for (const auto& [h, key] : m_hotkeys)
        if (key.keysym == keysym && key.modifiers == modifiers)
            return GrabResult::Held;
    Hotkey key{keysym, modifiers, std::move(onPress), KeycodesOf(keysym)};
    if (key.keycodes.empty())
        return GrabResult::NoKey;
    bool refused = false;
    if (!GrabKeycodes(key, key.keycodes, refused))
        return refused ? GrabResult::Refused : GrabResult::NoKey;
    handle = m_nextHandle++;
    m_hotkeys.emplace(handle, std::move(key));
    return GrabResult::Grabbed;
}

bool InputConnection::Ungrab(int handle)
{
    std::lock_guard lock(m_lock);
    const auto it = m_hotkeys.find(handle);
    if (it == m_hotkeys.end())
        return false;
    UngrabKeycodes(it->second);
    m_hotkeys.erase(it);
    // Answered before returning, so another client may grab the key at once.
    free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    return true;
}

void InputConnection::Regrab()
{
    std::lock_guard lock(m_lock);
    // The old variants and keycodes are saved before the tables are reread, because releasing a
    // grab takes exactly the keycode and modifiers it was made with.
    const std::vector<unsigned> oldVariants = LockVariants();
    std::map<int, std::vector<xcb_keycode_t>> oldCodes;
    for (const auto& [h, key] : m_hotkeys)
        oldCodes[h] = key.keycodes;
    ReadKeyboardMapping();
    // The server says the mapping changed also when another keyboard (XTest's) takes over with
    // the same keys; grabs whose keys did not move are left alone, so no press falls between.
    const bool sameVariants = LockVariants() == oldVariants;
    for (auto& [h, key] : m_hotkeys) {
        std::vector<xcb_keycode_t> codes = KeycodesOf(key.keysym);
        if (sameVariants && codes == key.keycodes)
            continue;
        for (xcb_keycode_t code : oldCodes[h])
            for (unsigned variant : oldVariants)
                xcb_ungrab_key(m_conn, code, m_root, uint16_t(key.modifiers | variant));
        // Emptied before the new attempt, so a failed grab leaves no keycodes behind that are not
        // held. The hotkey itself stays in the map with its handle and is tried again at a later
        // mapping change that gives it keys.
        key.keycodes.clear();
        bool refused = false;
        if (GrabKeycodes(key, codes, refused))
            key.keycodes = codes;
        else
            qCWarning(lcX11) << "hotkey" << Qt::hex << key.keysym << "lost after a keyboard change";
    }
    xcb_flush(m_conn);
}

int InputConnection::AddListener(RawInputCallback callback)
{
    if (!m_xiOpcode)
        return 0;
    std::lock_guard lock(m_lock);
    // Copies the list and changes the copy, since the input thread may be walking the current one.
    auto list = std::make_shared<CallbackList>(*m_listeners);
    const int id = m_nextListener++;
    list->callbacks.emplace(id, std::move(callback));
    const bool first = m_listeners->callbacks.empty();
    m_listeners = list;
    // Raw events cover the whole session's input, so they are asked for only while someone
    // listens: the first listener turns them on and the last one to leave turns them off.
    if (first)
        SelectRawEvents(true);
    return id;
}

// An unknown id changes nothing. An event already being handed out uses the earlier list, so the
// callback may still run once after this returns.
void InputConnection::RemoveListener(int id)
{
    std::lock_guard lock(m_lock);
    auto list = std::make_shared<CallbackList>(*m_listeners);
    if (!list->callbacks.erase(id))
        return;
    m_listeners = list;
    if (list->callbacks.empty())
        SelectRawEvents(false);
}

void InputConnection::SelectRawEvents(bool on)
{
    // The request wants the mask words directly behind the header, which this layout provides;
    // mask_len counts them in units of 32 bits.
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.mask = on ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                         XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS |
                         XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE
                   : 0;
    if (on) {
        // Modifier keys already down sent their press before the selection, so the starting state
        // comes from the server; the raw events carry it on from there.
        auto* pointer = xcb_query_pointer_reply(m_conn, xcb_query_pointer(m_conn, m_root), nullptr);
        m_heldModifiers = pointer ? pointer->mask & kHotkeyModifiers : 0;
        free(pointer);
    }
    xcb_generic_error_t* error = xcb_request_check(
        m_conn, xcb_input_xi_select_events_checked(m_conn, m_root, 1, &mask.head));
    if (error) {
        qCWarning(lcX11) << "raw input selection failed:" << error->error_code;
        free(error);
    }
}

void InputConnection::OnKeyPress(const xcb_key_press_event_t* ev)
{
    // Copied out so that the call happens without m_lock. The mutex is not recursive, and a
    // callback that grabs or releases a hotkey would otherwise block on it; the copy also survives
    // an Ungrab from another thread.
    HotkeyCallback callback;
    {
        std::lock_guard lock(m_lock);
        // The state includes the lock keys: Control with Caps and Num lit is 0x16, which the mask
        // reduces to 0x04, the value stored for the hotkey.
        const unsigned mods = ev->state & kHotkeyModifiers;
        for (const auto& [h, key] : m_hotkeys) {
            if (key.modifiers != mods)
                continue;
            for (xcb_keycode_t code : key.keycodes)
                if (code == ev->detail)
                    callback = key.onPress;
        }
    }
    if (callback)
        callback();
}

void InputConnection::OnRawEvent(const xcb_ge_generic_event_t* ev)
{
    RawInputEvent raw;
    // The raw key and button events share one layout, so detail can be read through this type for
    // both: a button number or a keycode.
    const auto* e = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(ev);
    switch (ev->event_type) {
    case XCB_INPUT_RAW_MOTION:
        raw.type = RawInputEvent::Motion;
        break;
    case XCB_INPUT_RAW_BUTTON_PRESS:
        raw.type = RawInputEvent::ButtonPress;
        raw.button = int(e->detail);
        break;
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE: {
        raw.type = RawInputEvent::KeyPress;
        {
            std::lock_guard lock(m_lock);
            raw.keysym = KeysymOf(xcb_keycode_t(e->detail));
        }
        const bool down = ev->event_type == XCB_INPUT_RAW_KEY_PRESS;
        // Comes before the state is copied into the event, so pressing Control_L reports
        // kControlMask for that very press. A release only updates the state and is not passed on.
        TrackModifier(raw.keysym, down);
        if (!down)
            return;
        break;
    }
    default:
        return;
    }
    raw.modifierState = m_heldModifiers;
    std::shared_ptr<CallbackList> listeners;
    {
        std::lock_guard lock(m_lock);
        // The shared pointer keeps this list alive during the loop, even if a listener is added or
        // removed meanwhile, also by one of the callbacks.
        listeners = m_listeners;
    }
    for (const auto& [id, callback] : listeners->callbacks)
        callback(raw);
}

void InputConnection::TrackModifier(unsigned long keysym, bool down)
{
    // Stays 0 for other keys, and both updates below then change nothing.
    unsigned bit = 0;
    if (keysym == XK_Control_L || keysym == XK_Control_R)
        bit = kControlMask;
    else if (keysym == XK_Shift_L || keysym == XK_Shift_R)
        bit = kShiftMask;
    else if (keysym == XK_Alt_L || keysym == XK_Alt_R || keysym == XK_Meta_L)
        bit = kAltMask;
    if (down)
        m_heldModifiers.fetch_or(bit);
    else
        m_heldModifiers.fetch_and(~bit);
}

void InputConnection::Run()
{
    // Blocks until an event comes and returns null only when the connection has failed, which ends
    // the thread. Errors of unchecked requests arrive here as type 0, match no branch and are just
    // freed.
    while (xcb_generic_event_t* ev = xcb_wait_for_event(m_conn)) {
        // The top bit marks events sent by another client and is not part of the type.
        const uint8_t type = ev->response_type & 0x7F;
        if (type == XCB_KEY_PRESS)
            OnKeyPress(reinterpret_cast<xcb_key_press_event_t*>(ev));
        else if (type == XCB_MAPPING_NOTIFY &&
                 reinterpret_cast<xcb_mapping_notify_event_t*>(ev)->request != XCB_MAPPING_POINTER)
            Regrab();
        else if (type == XCB_GE_GENERIC && m_xiOpcode &&
                 reinterpret_cast<xcb_ge_generic_event_t*>(ev)->extension == m_xiOpcode)
            OnRawEvent(reinterpret_cast<xcb_ge_generic_event_t*>(ev));
        free(ev);
    }
    qCWarning(lcX11) << "the input connection to the X server ended";
}

} // namespace

GrabResult GrabHotKey(unsigned long keysym, unsigned modifiers, HotkeyCallback onPress, int& handle)
{
    handle = 0;
    InputConnection* c = InputConnection::Get();
    if (!c)
        return GrabResult::NoServer;
    return c->Grab(keysym, modifiers, std::move(onPress), handle);
}

bool UngrabHotKey(int handle)
{
    InputConnection* c = InputConnection::Get();
    return c && c->Ungrab(handle);
}

bool IsRawInputAvailable()
{
    InputConnection* c = InputConnection::Get();
    return c && c->RawInputAvailable();
}

int AddRawInputListener(RawInputCallback callback)
{
    InputConnection* c = InputConnection::Get();
    return c ? c->AddListener(std::move(callback)) : 0;
}

void RemoveRawInputListener(int id)
{
    if (InputConnection* c = InputConnection::Get())
        c->RemoveListener(id);
}

} // namespace x11
