// The program's starter. A capture verb alone on the command line (what a desktop's keyboard
// shortcut runs) is handed to the running program here, through libdbus alone: the command ends
// before the program's libraries (Qt, the windows, the pictures, the X server's) would have been
// loaded, which takes longer than the capture itself. Everything else runs the program, a module
// beside this file (modules/), and so does a verb this cannot hand over (no program runs, no
// session bus, an unusual name or argument): the program then hands it over or starts, and says
// what went wrong, as before. A photo named alone starts decoding here, for the editor's opening
// preview, while the module loads (EarlyPicture.h).

#include "app/CaptureVerb.h"
#include "app/main/EarlyPicture.h"
#include "automation/AutomationServer.h"

#include <dbus/dbus.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <dlfcn.h>

namespace {

// How long the running program has to answer (it answers before it captures).
constexpr int kAnswerMs = 10000;

struct Request
{
    std::string kind;
    std::string profile;
};

// UTF-8 text without control characters (C0, DEL and C1), as a profile's name must be, and
// without the noncharacters the bus library may refuse.
bool PlainText(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x20 || c == 0x7f)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3
                              : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        if (length == 0 || i + length > n)
            return false;
        char32_t code = c & (0xff >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3f);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) ||
            (code >= 0x80 && code <= 0x9f) || (code >= 0xfdd0 && code <= 0xfdef) ||
            (code & 0xfffe) == 0xfffe)
            return false;
        i += length;
    }
    return true;
}

// The verb alone, in the forms a shortcut gives it: --capture=KIND, once, and at most a plain
// profile's name (--profile NAME or --profile=NAME); nothing else, and this process not one
// started to run the verb. Anything else is left to the program, which also explains a refusal.
std::optional<Request> VerbAlone(int argc, char** argv)
{
    if (std::getenv(kVerbHostVariable))
        return std::nullopt;
    Request request;
    bool kind = false, profile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--capture=") && !kind) {
            kind = true;
            request.kind = arg.substr(10);
        } else if (arg.starts_with("--profile=") && !profile) {
            profile = true;
            request.profile = arg.substr(10);
        } else if (arg == "--profile" && !profile && i + 1 < argc) {
            profile = true;
            request.profile = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    const std::string_view k = request.kind, name = request.profile;
    const bool known = k == "screen" || k == "region" || k == "window" || k == "last-region";
    const bool plainName = name.empty() || (name.find('/') == std::string_view::npos &&
                                            name.front() != '.' && PlainText(name));
    if (!kind || !known || !plainName)
        return std::nullopt;
    return request;
}

enum class HandOver { Taken, Refused, NotHere };

// Hands the request to the running program over the session bus: Taken, Refused (it did not
// answer in time; the reason in failure), or NotHere when the program must see to it (no bus, no
// program has the name, or it answered with an error, which the program's own call reports).
HandOver HandOverToRunningProgram(const Request& request, std::string& failure)
{
    // Without the session's address libdbus would launch a bus of its own.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return HandOver::NotHere;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return HandOver::NotHere;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    HandOver result = HandOver::NotHere;
    DBusMessage* call = dbus_message_new_method_call(AutomationServer::kServiceName,
                                                     AutomationServer::kRootPath,
                                                     AutomationServer::kServiceName, "CaptureVerb");
    const char* kind = request.kind.c_str();
    const char* profile = request.profile.c_str();
    if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &kind, DBUS_TYPE_STRING, &profile,
                                         DBUS_TYPE_INVALID)) {
        // The bus must not start a program for it: where none runs, one is started below.
        dbus_message_set_auto_start(call, FALSE);
        if (DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kAnswerMs, &error)) {
            result = HandOver::Taken;
            dbus_message_unref(reply);
        } else if (dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) ||
                   dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT)) {
            // It may have the request yet: asking again could capture twice.
            result = HandOver::Refused;
            failure = error.message ? error.message : error.name;
        }
    }
    if (call)
        dbus_message_unref(call);
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return result;
}

// The program's module, in modules/ beside this file's real path (bin/quorvex is a link).
std::string ProgramModule()
{
    char* self = realpath("/proc/self/exe", nullptr);
    std::string path = self ? self : "";
    std::free(self);
    return path.substr(0, path.rfind('/') + 1) + "modules/" QV_PROGRAM_MODULE_NAME;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<Request> request = VerbAlone(argc, argv)) {
        std::string failure;
        switch (HandOverToRunningProgram(*request, failure)) {
        case HandOver::Taken:
            return 0;
        case HandOver::Refused:
            std::fprintf(stderr, "quorvex: the running program did not take the request: %s\n",
                         failure.c_str());
            return 1;
        case HandOver::NotHere:
            break;
        }
    }
    // A photo to open starts decoding while the program loads.
    StartEarlyPictureForCommandLine(argc, argv);
    // Global, as the symbols of a program linked whole are.
    const std::string module = ProgramModule();
    void* program = dlopen(module.c_str(), RTLD_NOW | RTLD_GLOBAL);
    using Entry = int (*)(int, char**);
    const auto entry = program ? reinterpret_cast<Entry>(dlsym(program, "QuorvexProgram")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "quorvex: the program cannot be loaded: %s\n", dlerror());
        return 127;
    }
    if (void* taker = dlsym(program, "QuorvexEarlyPicture"))
        *static_cast<EarlyPictureTaker*>(taker) = &TakeEarlyPicture;
    const int status = entry(argc, argv);
    TakeEarlyPicture(nullptr);
    return status;
}
