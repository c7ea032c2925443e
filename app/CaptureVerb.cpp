/*
 * Takes a capture request from the command line to the process that carries it out.
 * FindCaptureVerb turns the arguments into a CaptureVerb holding the request or an error.
 * SendCaptureVerb hands the request to a running instance over the session bus or, when none is
 * registered, spawns the program with the same arguments. RunCaptureVerb then picks a profile and
 * gives it to the capture manager. The profile name becomes part of a file path, so
 * ProfileNameRefusal guards both the parsing and the running.
 */
#include "app/CaptureVerb.h"

#include "automation/AutomationServer.h"
#include "captor/Ids.h"
#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "platform/base/Ask.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/shell/PathText.h"
#include "settings/DataFolder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace {

const QStringList kKinds = {"screen", "region", "window", "last-region"};

// "region" and "last-region" both give Region, so a last-region request with nothing to repeat
// becomes an ordinary region capture.
int InputOfKind(const QString& kind)
{
    if (kind == "screen")
        return ImageInput::Screen;
    if (kind == "window")
        return ImageInput::Window;
    return ImageInput::Region;
}

// A name as a message shows it: control characters as the replacement character, and a long one
// cut short, so that the message stays on the screen.
QString ShownName(const QString& name)
{
    constexpr qsizetype kLongest = 80;
    // Cutting comes first, so only the kept part is scanned: a name of 200 characters shows its
    // first 80 and then "... (200 characters)".
    QString shown = name.left(kLongest);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = QChar(QChar::ReplacementCharacter);
    if (name.size() > kLongest)
        shown += QStringLiteral("... (%1 characters)").arg(name.size());
    return shown;
}

// Starts this program again with the arguments' own bytes (QProcess would write them in the
// locale's encoding, which loses those of a name that is not UTF-8), told to run the verb itself,
// its output gone; the system's reason when it cannot.
QString StartProgram(const QStringList& arguments)
{
    // The executable's own path takes the place of arguments[0], which is why the loop starts at
    // 1.
    std::vector<QByteArray> bytes{QFile::encodeName(QCoreApplication::applicationFilePath())};
    for (qsizetype i = 1; i < arguments.size(); ++i)
        bytes.push_back(shell::PathBytes(arguments[i]));
    // The pointers lead into the arrays held by bytes, so they are gathered in a second loop, once
    // that vector has stopped growing, and bytes must live until the spawn.
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    // The child inherits the variable through environ. It is set just before the spawn and removed
    // after it, so that this process does not keep it.
    qputenv(kVerbHostVariable, "1");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // A session of its own: it outlives the terminal this command was typed in.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // posix_spawn returns the error number itself. Zero means that the child was created, not that
    // its capture succeeded; nobody waits for it here.
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    qunsetenv(kVerbHostVariable);
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

void Complain(const QString& text)
{
    std::fputs((text + "\n").toLocal8Bit().constData(), stderr);
}

} // namespace

QString ProfileNameRefusal(const QString& name)
{
    // The first reason that applies is the one reported. An empty name passes, as it stands for no
    // profile given. Refusing "/" and a leading dot keeps the name a plain entry of the profiles
    // folder: "../x" fails on the slash, ".." on the dot.
    const auto control = [](QChar c) { return c.category() == QChar::Other_Control; };
    QString why;
    if (name.contains('/'))
        why = QStringLiteral("it holds \"/\"");
    else if (name.startsWith('.'))
        why = QStringLiteral("it starts with a dot");
    else if (std::any_of(name.begin(), name.end(), control))
        why = QStringLiteral("it holds control characters");
    else if (!name.isValidUtf16())
        why = QStringLiteral("it is not UTF-8 text"); // the bus carries text only
    if (why.isEmpty())
        return {};
    return QStringLiteral("\"%1\" is no profile's name (%2): a name is that of a profile in the "
                          "profiles folder")
        .arg(ShownName(name), why);
}

CaptureVerb FindCaptureVerb(const QStringList& arguments)
{
    CaptureVerb verb;
    bool nameMissing = false; // --profile ended the line
    // The program's name at index 0 is never read as an option and goes to rest with whatever else
    // is not recognised. When an option is repeated, the last value wins, but an error already
    // noted stays.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (i > 0 && arg.startsWith("--capture=")) {
            verb.present = true;
            // "--capture=" is 10 characters long, as is "--profile=", so "--capture=window" leaves
            // "window".
            verb.kind = arg.mid(10);
            if (!kKinds.contains(verb.kind))
                verb.error = QStringLiteral("--capture takes screen, region, window or last-region, not \"%1\"")
                                 .arg(ShownName(verb.kind));
        } else if (i > 0 && arg.startsWith("--profile=")) {
            verb.profile = arg.mid(10);
        } else if (i > 0 && arg == "--profile") {
            // The next argument is taken as the name whatever it looks like: "--profile
            // --capture=screen" makes "--capture=screen" the name, and with no capture left the
            // line is refused below.
            nameMissing = i + 1 >= arguments.size();
            if (nameMissing)
                verb.error = QStringLiteral("--profile needs a profile's name");
            else
                verb.profile = arguments[++i];
        } else {
            verb.rest << arg;
        }
    }
    // Checked after the loop because the options may come in either order. The name is examined
    // only while no earlier error is set, so that error is the one shown.
    if (!verb.present && (!verb.profile.isEmpty() || nameMissing))
        verb.error = QStringLiteral("--profile goes with --capture");
    else if (verb.error.isEmpty())
        verb.error = ProfileNameRefusal(verb.profile);
    return verb;
}

int SendCaptureVerb(const CaptureVerb& verb, const QStringList& arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Complain(QStringLiteral("quorvex: no session bus, so the request cannot reach the program"));
        return 1;
    }
    const QString service = QLatin1String(AutomationServer::kServiceName);
    if (bus.interface() && bus.interface()->isServiceRegistered(service)) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, QLatin1String(AutomationServer::kRootPath), service, QStringLiteral("CaptureVerb"));
        call << verb.kind << verb.profile;
        // Waits up to 10 seconds. A timeout arrives as an error message rather than a reply, so it
        // ends in exit code 1 and no second instance is started.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return 0;
        Complain(QStringLiteral("quorvex: the running program did not take the request: ")
                 + reply.errorMessage());
        return 1;
    }
    // None runs: the program starts and captures by itself; this command ends now.
    const QString failure = StartProgram(arguments);
    if (!failure.isEmpty()) {
        Complain(QStringLiteral("quorvex: the program could not be started: ") + failure);
        return 1;
    }
    return 0;
}

void RunCaptureVerb(const QString& kind, const QString& profileName)
{
    // The bus brings names from anyone: the command line's check is made again.
    if (const QString refusal = ProfileNameRefusal(profileName); !refusal.isEmpty()) {
        AskMessage(refusal + ".", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CaptureManager* manager = GetCaptureManager();
    if (!manager || manager->Busy)
        return; // a capture runs: the request is dropped, as a hotkey's would be
    auto* owner = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // Only an image capture whose input was a region can be repeated. The repeat uses the
    // manager's current capture, so a profile name sent along has no effect; otherwise the request
    // goes on below as a region capture.
    if (kind == "last-region" && manager->Current && manager->Current->Input == ImageInput::Region
        && dynamic_cast<CImageCapture*>(manager->Current.get())) {
        manager->RepeatLastCapture(owner);
        return;
    }
    // Owns a profile read from a file until this function returns; the plain pointer below only
    // refers to it or to the one-click profile.
    std::unique_ptr<CCapture> loaded;
    CImageCapture* profile = GetOneClickImageCapture();
    if (!profileName.isEmpty()) {
        const QString folder = GetDataFolder(captor_ids::IDS_PROFILES_FOLDER);
        QString path = folder + "/" + profileName;
        // "work" becomes "work.qvp", while "Work.QVP" stays as it is.
        if (!path.endsWith(".qvp", Qt::CaseInsensitive))
            path += ".qvp";
        loaded = LoadCaptureProfileFile(path);
        // A null result and a profile of another capture type both end in the message below.
        profile = dynamic_cast<CImageCapture*>(loaded.get());
        if (!profile) {
            AskMessage(QStringLiteral("There is no image capture profile \"%1\" in the profiles "
                                      "folder (%2).")
                           .arg(ShownName(profileName), folder),
                       MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    if (!profile)
        return;
    // The requested kind replaces the input that the profile came with.
    profile->Input = InputOfKind(kind);
    manager->RunCapture(profile, owner);
}
