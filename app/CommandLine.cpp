/*
 * Decides from the arguments alone whether the program runs or ends at once with a text and a
 * status. CheckCommandLine has the capture verb taken out first, then walks what is left and stops
 * at the first argument that settles the matter. It only steps over the verbose switch;
 * TakeVerboseSwitch is what removes it and acts on it. ChooseNativePlatform sets an environment
 * variable that Qt reads while the application object is built, so it has to run before that.
 */
#include "app/CommandLine.h"

#include "app/CaptureVerb.h"
#include "app/FileVersion.h"
#include "grab/ScreenBackEnd.h"
#include "platform/base/LibraryLogging.h"
#include "platform/framework/CWinApp.h"
#include "platform/shell/PathText.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

// The one-letter start switches (ParseStartSwitches).
constexpr std::string_view kStartLetters = "EIORSTX";

// Whole-word switches of the application framework: printing, the shell's DDE start, and the
// automation server's.
constexpr std::array<std::string_view, 9> kFrameworkSwitches = {
    "p", "pt", "dde", "embedding", "automation", "register", "regserver", "unregister", "unregserver"};

// Qt's own options, which QApplication and the X11 platform take from the command line before
// the program reads it; the first ones take a value (the next argument, or after "=").
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "style", "stylesheet", "display",
    "name", "visual"};
// No value follows these as a separate argument; one joined on with "=" is cut off before the name
// is looked up.
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb",
                                                      "qmljsdebugger"};

// Only the word is lowered, so the lists themselves must stay in lower case: "RegServer" finds
// "regserver".
template <size_t N>
bool listed(const std::array<std::string_view, N>& list, const QString& word)
{
    const std::string text = word.toLower().toStdString();
    return std::find(list.begin(), list.end(), text) != list.end();
}

QString versionText()
{
    return QString("Quorvex %1.%2.%3.%4\n")
        .arg(kProgramVersion[0])
        .arg(kProgramVersion[1])
        .arg(kProgramVersion[2])
        .arg(kProgramVersion[3]);
}

CommandLineCheck refused(const QString& program, const QString& why)
{
    // Filled by position: run, status, output, error. Output stays empty, as a refusal belongs on
    // standard error.
    return {false, 2, {}, why + "\n\n" + CommandLineUsage(program)};
}

} // namespace

QString CommandLineUsage(const QString& program)
{
    return QString(
               "Usage: %1 [switch...] [file or folder]\n"
               "\n"
               "Opens the capture window, or the picture, capture profile, rich-text file or\n"
               "folder given.\n"
               "\n"
               "Switches, after - or /, in either case (only the first letter counts):\n"
               "  -E               show the image explorer\n"
               "  -I               a new picture in the image editor\n"
               "  -O               batch output\n"
               "  -R               extract the pictures of a program file\n"
               "  -S               open no capture window\n"
               "  -T               a new rich-text document\n"
               "  -X               batch processing\n"
               "  -register, -unregister\n"
               "                   register or unregister the automation objects, then end\n"
               "  -embedding, -automation\n"
               "                   start for an automation client, without a window\n"
               "\n"
               "  --capture=screen|region|window|last-region [--profile NAME]\n"
               "                   hand a capture to the running program (starting it when\n"
               "                   none runs) and end at once: for the desktop's keyboard\n"
               "                   shortcuts; NAME is a saved image profile\n"
               "  --verbose        also show what the libraries the program uses report\n"
               "                   (ALSA, FFmpeg, the web browser) on standard error\n"
               "  --help           show this text\n"
               "  --version        show the program's version\n"
               "\n"
               "Qt's own options (-platform, -display, -style and the others) are passed to Qt.\n")
        .arg(program);
}

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << shell::PathText(argv[i]);
    return arguments;
}

CommandLineCheck CheckCommandLine(const QStringList& arguments)
{
    const QString program =
        arguments.isEmpty() ? QString("quorvex") : QFileInfo(arguments.first()).fileName();
    // The verb's arguments have to be gone before the loop, which would refuse --capture as an
    // unknown option. An error in the verb also comes before --help.
    CaptureVerb verb = FindCaptureVerb(arguments);
    if (!verb.error.isEmpty())
        return refused(program, QString("%1: %2").arg(program, verb.error));
    const QStringList& rest = verb.rest;
    // Starts at 1 to pass over the program's name. Order matters: "--help -q" shows the usage,
    // while "-q --help" is refused at -q.
    for (int i = 1; i < rest.size(); ++i) {
        const QString& arg = rest[i];
        if (arg == "--help")
            return {false, 0, CommandLineUsage(program), {}};
        if (arg == "--version")
            return {false, 0, versionText(), {}};
        if (arg == kVerboseSwitch)
            continue;
        if (!IsCommandLineSwitch(arg))
            continue; // a document
        // Qt reads its options with one dash or two.
        const QString word = arg.startsWith("--") ? arg.mid(2) : arg.mid(1);
        const QString name = word.section('=', 0, 0);
        // Has to come before the letter test, or "-style" would count as -S and its value as a
        // document. After a slash the word is not taken as Qt's.
        if (listed(kQtOptionsWithValue, name) && arg.startsWith('-')) {
            // In "-style fusion" the index moves on over "fusion"; "-style=fusion" already holds
            // its value, so the next argument is still checked. An option at the very end without
            // a value is refused.
            if (!word.contains('=') && ++i >= rest.size())
                return refused(program, QString("%1: %2 needs a value").arg(program, arg));
            continue;
        }
        if (listed(kQtFlags, name) && arg.startsWith('-'))
            continue;
        // Without this stop "--silent" would pass below as -S, since both dashes are already cut
        // off. It also means the framework's switches take one dash or a slash, not two.
        if (arg.startsWith("--"))
            return refused(program, QString("%1: unknown option %2").arg(program, arg));
        if (listed(kFrameworkSwitches, word))
            continue;
        // The empty test comes first because word[0] needs a character. Only that character
        // counts, so "-explore" passes as -E; one outside Latin-1 turns into 0 and is refused.
        if (word.isEmpty() || kStartLetters.find(word[0].toUpper().toLatin1()) == std::string_view::npos)
            return refused(program, QString("%1: unknown switch %2").arg(program, arg));
    }
    CommandLineCheck check;
    check.verb = std::move(verb);
    return check;
}

bool TakeVerboseSwitch(QStringList& arguments)
{
    // Takes out each exact match, so giving the switch twice does the same as once.
    if (arguments.removeAll(QString::fromLatin1(kVerboseSwitch)) == 0)
        return false;
    ShowLibraryMessages();
    return true;
}

void ChooseNativePlatform()
{
    // A variable set to nothing counts as unset. With "wayland;xcb" Qt tries Wayland first and
    // falls back on X11.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM",
                screen::CurrentKind() == screen::Kind::Portal ? "wayland;xcb" : "xcb");
}
