/*
 * Holds the program-wide options, a set of flags and six hotkey tables, loaded from the registry
 * store when the single CommonSettings object is built and saved when Release deletes it. The
 * arrays kFlags and kGroups pair stored names with members, so Load and Save walk the same lists.
 * The registration methods hand table entries to the registrar under a base id plus the entry's
 * index and gather refused keys into one message. Start at login is kept apart, in a desktop entry
 * file that overrules the stored RootStart flag.
 */
#include "settings/CommonSettings.h"

#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/RegistryDatabase.h"
#include "resources/StringTable.h"
#include "settings/SettingsServices.h"
#include "settings/VirtualKeyTable.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <new>

namespace {

constexpr auto kRoot = registry::Root::CurrentUser;
const char* const kCommonKey = "Profiles Common";
// What watches the Print Screen key: the program's own listener on the X server.
const char* const kInputHookName = "the Print Screen key listener (it listens through the X server)";
const char* const kAutoStartFile = "quorvex.desktop";

// Stands in when the settings services hold no registrar, so callers need no null check. It
// refuses every request, which makes each attempted hotkey count as failed.
class NullRegistrar : public IHotkeyRegistrar
{
public:
    bool RegisterHotKey(HWND, int, UINT, UINT) override { return false; }
    bool UnregisterHotKey(HWND, int) override { return false; }
    bool StartPrintScreenMonitor(HWND) override { return false; }
    void StopPrintScreenMonitor(HWND) override {}
};

NullRegistrar g_nullRegistrar;
// Owned here: Instance sets it only after the constructor has returned, and Release deletes it.
// Code run by the constructor, Load included, must therefore not call Instance, which would start
// building a second object.
CommonSettings* g_instance = nullptr;

void ShowMessage(const QString& text)
{
    AskMessage(text, MB_OK);
}

// The string's one "%s" replaced by the argument.
QString FormatString(UINT id, const QString& arg)
{
    QString text = LoadStringText(id);
    // Only the first "%s" is replaced, and one inside the argument is left alone. A text without
    // the mark comes back unchanged, with the argument dropped.
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}

struct FlagField
{
    // The value name in the store. The spelling is part of the stored format,
    // "ActiveOneClickHotkeysVidoe" included: a changed name no longer finds values saved before.
    const char* name;
    int CommonSettings::*field;
};

// The stored order of the flags.
const FlagField kFlags[] = {
    {"PreviewForeground", &CommonSettings::PreviewForeground},
    {"UseZoomWindow", &CommonSettings::UseZoomWindow},
    {"AssertTextWnd", &CommonSettings::AssertTextWnd},
    {"PlayAudio", &CommonSettings::PlayAudio},
    {"UseTray", &CommonSettings::UseTray},
    {"RootStart", &CommonSettings::RootStart},
    {"MonitorPrintScreen", &CommonSettings::MonitorPrintScreen},
    {"ActiveCommonHotkeys", &CommonSettings::ActiveCommonHotkeys},
    {"ActiveVCHotkeys", &CommonSettings::ActiveVCHotkeys},
    {"ActiveScreenDrawHotkeys", &CommonSettings::ActiveScreenDrawHotkeys},
    {"ActiveOneClickHotkeysImage", &CommonSettings::ActiveOneClickHotkeysImage},
    {"ActiveOneClickHotkeysText", &CommonSettings::ActiveOneClickHotkeysText},
    {"ActiveOneClickHotkeysVidoe", &CommonSettings::ActiveOneClickHotkeysVidoe},
};

struct GroupField
{
    const char* subKey;
    HotkeyTable CommonSettings::*table;
    // The number of entries Load reads back. It has to match the number the group's default
    // function appends, and for one-click groups the length of the mark and target lists set in
    // the constructor (14, 4 and 4).
    size_t size;
    // The one-click kind, 0 for the fixed groups.
    int oneClickKind;
};

// The stored order of the groups.
const GroupField kGroups[] = {
    {"VCKeys", &CommonSettings::VCHotkeys, 3, 0},
    {"SDKeys", &CommonSettings::SDHotkeys, 7, 0},
    {"CommonHotKeys", &CommonSettings::CommonHotkeys, 3, 0},
    {"OneClickHotkeysImage", &CommonSettings::OneClickHotkeysImage, 14, hotkeys::kOneClickImage},
    {"OneClickHotkeysText", &CommonSettings::OneClickHotkeysText, 4, hotkeys::kOneClickText},
    {"OneClickHotkeysVideo", &CommonSettings::OneClickHotkeysVideo, 4, hotkeys::kOneClickVideo},
};

constexpr UINT kCtrlShift = MOD_CONTROL | MOD_SHIFT;

HotkeyEntry CtrlShift(UINT key)
{
    return {kCtrlShift, key};
}

void SetDefaults(CommonSettings& s)
{
    // The default functions append to the table they are given, so each table is emptied first;
    // otherwise a second call would double its entries and shift the ids derived from their
    // positions.
    s.CommonHotkeys.clear();
    s.VCHotkeys.clear();
    s.SDHotkeys.clear();
    CommonSettings::SetDefaultCommonHotkeys(s.CommonHotkeys);
    CommonSettings::SetDefaultVideoCaptureHotkeys(s.VCHotkeys);
    CommonSettings::SetDefaultScreenDrawHotkeys(s.SDHotkeys);
    for (int kind : {hotkeys::kOneClickImage, hotkeys::kOneClickText, hotkeys::kOneClickVideo}) {
        s.OneClickTable(kind).clear();
        CommonSettings::SetDefaultOneClickHotkeys(kind, s.OneClickTable(kind));
    }
}

// Reads values "0", "1", ... into the table; a missing or non-number value leaves its entry
// empty, and values beyond the table are not read.
void ReadGroup(const QString& key, HotkeyTable& table)
{
    for (size_t i = 0; i < table.size(); ++i) {
        const auto v = registry::QueryValue(kRoot, key, QString::number(i));
        table[i] = v && v->type == registry::ValueType::Dword ? HotkeyEntry::FromPacked(v->number)
                                                              : HotkeyEntry{};
    }
}

// Tells whether a key, pressed alone, is one used for typing. Example: 'A' (0x41) and the number
// pad's 0x60 are, while F1 (0x70) lies outside all the ranges and is not.
bool TypesCharacter(UINT vkCode)
{
    return (vkCode >= '0' && vkCode <= '9') || (vkCode >= 'A' && vkCode <= 'Z') ||
           vkCode == vk::VK_SPACE || vkCode == vk::VK_RETURN || vkCode == vk::VK_TAB ||
           vkCode == vk::VK_BACK || (vkCode >= 0x60 && vkCode <= 0x6F) // the number pad
           || (vkCode >= 0xBA && vkCode <= 0xDF);                      // punctuation
}

// Returns the first value of that name in the "[Desktop Entry]" group; other groups are passed
// over. The line is split at its first "=", so "Exec=run a=b" gives "run a=b". An unreadable file,
// a missing name and an empty value all give the same empty string.
QString DesktopEntryValue(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (inEntry && eq > 0 && line.left(eq).trimmed() == name)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// A desktop entry's Exec argument: quoted, with its reserved characters escaped.
QString QuoteExecArgument(const QString& arg)
{
    QString quoted;
    for (QChar c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    // A percent sign starts a field code in an Exec line, so a literal one is doubled rather than
    // given a backslash. Example: the path /opt/$x/50% becomes "/opt/\$x/50%%", quotes included.
    quoted.replace('%', QLatin1String("%%"));
    return '"' + quoted + '"';
}

} // namespace

IHotkeyRegistrar& GetHotkeyRegistrar()
{
    // Looked up on each call and not cached, so a registrar set in the services later takes effect
    // at once.
    IHotkeyRegistrar* registrar = GetSettingsServices().hotkeyRegistrar;
    return registrar ? *registrar : g_nullRegistrar;
}

QString CommonSettingsKey()
{
    return appprofile::ApplicationKey() + "\\" + kCommonKey;
}

void TellHotkeysNotRegistered(UINT messageId, const QString& keys)
{
    // Two cases: if the registrar gives a reason why it cannot work at all, that reason is shown
    // in place of the key list; with no reason, the message names the refused keys, starting on a
    // line of their own.
    const QString why = GetHotkeyRegistrar().Unavailable();
    if (why.isEmpty()) {
        ShowMessage(FormatString(messageId, '\n' + keys));
        return;
    }
    // The general reason holds for every group, so it is shown once per run of the program and not
    // again for each table that fails.
    static bool told = false;
    if (!told)
        ShowMessage(why);
    told = true;
}

// Registers the usable entries of a table and returns 1 if none was refused, which includes an
// empty table, else 0. A refusal does not stop the loop or undo earlier entries, so after a 0 the
// other hotkeys are still active.
int RegisterHotkeyTable(int firstId, HWND window, const HotkeyTable& table, UINT messageId)
{
    QString failed;
    for (size_t i = 0; i < table.size(); ++i) {
        const HotkeyEntry& e = table[i];
        // Entries without a modifier or without a key are passed over silently and are not
        // failures. Their index still counts, so entry 2 keeps the id firstId + 2 even when entry
        // 1 is empty.
        if (e.modifiers == 0 || e.virtualKey == 0)
            continue;
        if (!GetHotkeyRegistrar().RegisterHotKey(window, firstId + int(i), e.modifiers,
                                                 e.virtualKey))
            failed += GetHotKeyText(e.virtualKey, e.modifiers) + '\n';
    }
    if (failed.isEmpty())
        return 1;
    TellHotkeysNotRegistered(messageId, failed);
    return 0;
}

bool IsGrabbableOneClickEntry(const HotkeyEntry& entry)
{
    // A bare key is accepted only if it does not type text: F5 alone passes, 'A' alone does not,
    // and 'A' with Ctrl does.
    if (entry.virtualKey == 0)
        return false;
    return entry.modifiers != 0 || !TypesCharacter(entry.virtualKey);
}

CommonSettings* CommonSettings::Instance()
{
    if (!g_instance) {
        // The nothrow form gives null when memory runs out, so callers can receive null after the
        // message. The next call then tries again.
        g_instance = new (std::nothrow) CommonSettings;
        if (!g_instance)
            ShowMessage(QStringLiteral("Failed to allocate memory"));
    }
    return g_instance;
}

void CommonSettings::Release()
{
    // The pointer stays set until the destructor has saved. A later Instance call builds a new
    // object from what was stored.
    delete g_instance; // saves
    g_instance = nullptr;
}

// Each mark list has one slot per entry of its one-click table, all starting at 0 for not
// registered. The target lists have the same lengths; the image list holds each number from 0 to
// 13 once, in an order of its own, with 6 at index 2 for example.
CommonSettings::CommonSettings()
    : OneClickImageRegistered(14, 0), OneClickTextRegistered(4, 0),
      OneClickVideoRegistered(4, 0), OneClickImageTargets{0, 1, 6, 7,  2,  5,  3,
                                                          4, 8, 9, 10, 11, 12, 13},
      OneClickTextTargets{3, 5, 4, 6}, OneClickVideoTargets{0, 1, 2, 3}
{
    Load();
}

CommonSettings::~CommonSettings()
{
    Save();
}

void CommonSettings::SetDefaultCommonHotkeys(HotkeyTable& table)
{
    table.insert(table.end(), {CtrlShift('S'), CtrlShift('X'), CtrlShift('R')});
}

void CommonSettings::SetDefaultVideoCaptureHotkeys(HotkeyTable& table)
{
    // Function keys have consecutive codes, so F1 plus 8, 9 and 10 are F9, F10 and F11.
    table.insert(table.end(),
                 {CtrlShift(vk::VK_F1 + 8), CtrlShift(vk::VK_F1 + 9), CtrlShift(vk::VK_F1 + 10)});
}

void CommonSettings::SetDefaultScreenDrawHotkeys(HotkeyTable& table)
{
    table.insert(table.end(), {CtrlShift('9'), CtrlShift('1'), CtrlShift('2'), CtrlShift('3'),
                               CtrlShift('4'), CtrlShift('5'), CtrlShift('0')});
}

void CommonSettings::SetDefaultOneClickHotkeys(int kind, HotkeyTable& table)
{
    switch (kind) {
    case hotkeys::kOneClickImage:
        table.insert(table.end(), {CtrlShift('F'),
                                   CtrlShift('W'),
                                   {},
                                   CtrlShift('M'),
                                   CtrlShift('O'),
                                   {},
                                   CtrlShift('B'),
                                   CtrlShift('P')});
        // Eight entries are listed above, two of them empty to hold their positions; six more
        // empty ones bring the table to the 14 that kGroups expects.
        table.resize(table.size() + 6);
        break;
    case hotkeys::kOneClickText:
        table.insert(table.end(), {CtrlShift('T'), CtrlShift('C'), {}, {}});
        break;
    case hotkeys::kOneClickVideo:
        table.resize(table.size() + 4);
        break;
    default:
        break;
    }
}

void CommonSettings::Load()
{
    const QString key = CommonSettingsKey();
    // The missing key marks a first start, when all flags and tables get their defaults. Once the
    // key exists, a flag whose value is missing or not a number keeps what the field already held.
    if (!registry::KeyExists(kRoot, key)) {
        PreviewForeground = RootStart = UseTray = UseZoomWindow = 1;
        PlayAudio = AssertTextWnd = 0;
        MonitorPrintScreen = ActiveCommonHotkeys = ActiveVCHotkeys = ActiveScreenDrawHotkeys = 1;
        ActiveOneClickHotkeysImage = ActiveOneClickHotkeysText = 1;
        ActiveOneClickHotkeysVidoe = 0;
        SetDefaults(*this);
    } else {
        for (const FlagField& f : kFlags) {
            const auto v = registry::QueryValue(kRoot, key, f.name);
            if (v && v->type == registry::ValueType::Dword)
                this->*f.field = int(v->number);
        }
        for (const GroupField& g : kGroups) {
            HotkeyTable& table = this->*g.table;
            const QString sub = key + "\\" + g.subKey;
            table.clear();
            if (g.oneClickKind != 0 && !registry::KeyExists(kRoot, sub)) {
                // A group never saved (or removed by hand) comes back with its defaults rather
                // than with no keys at all.
                SetDefaultOneClickHotkeys(g.oneClickKind, table);
                continue;
            }
            // A fixed group without a stored subkey ends up with this many empty entries, not with
            // its defaults; only one-click groups fall back to those.
            table.resize(g.size);
            if (registry::KeyExists(kRoot, sub))
                ReadGroup(sub, table);
        }
    }
    // Done last and in both cases, so the desktop entry decides. The user may have removed or
    // hidden it outside the program, and the value read from the store would not show that.
    RootStart = ReadAutoStartEntry() ? 1 : 0;
}

void CommonSettings::Save()
{
    const QString key = CommonSettingsKey();
    if (!registry::CreateKey(kRoot, key))
        return;
    for (const FlagField& f : kFlags)
        registry::SetValue(kRoot, key, f.name, registry::Value::Dword(DWORD(this->*f.field)));
    for (const GroupField& g : kGroups) {
        const QString sub = key + "\\" + g.subKey;
        // Removing the old subkey first clears values left from a longer table, such as "5" when
        // only four entries remain.
        if (registry::KeyExists(kRoot, sub))
            registry::DeleteKey(kRoot, sub);
        const HotkeyTable& table = this->*g.table;
        // An empty table leaves no subkey behind. On the next load a one-click group then gets its
        // defaults, and a fixed group gets empty entries.
        if (table.empty() || !registry::CreateKey(kRoot, sub))
            continue;
        // Empty entries are written too, because the value name is the position and Load reads by
        // position.
        for (size_t i = 0; i < table.size(); ++i)
            registry::SetValue(kRoot, sub, QString::number(i),
                               registry::Value::Dword(table[i].Packed()));
    }
}

int CommonSettings::UnregisterHotkeyTable(int firstId, HWND window, const HotkeyTable& table)
{
    // Goes through every index, also those of empty or refused entries, and ignores the
    // registrar's answers, so it can run without knowing what was registered. The table must not
    // have become shorter since registration, or the ids past its end stay registered.
    for (size_t i = 0; i < table.size(); ++i)
        GetHotkeyRegistrar().UnregisterHotKey(window, firstId + int(i));
    return 1;
}

int CommonSettings::RegisterCommonHotkeys(HWND window)
{
    // Does not look at ActiveCommonHotkeys; RegisterAllHotkeys checks that flag before calling.
    return RegisterHotkeyTable(hotkeys::kCommonFirstId, window, CommonHotkeys,
                               hotkeys::IDS_COMMON_HOTKEY_FAILED);
}

void CommonSettings::UnregisterCommonHotkeys(HWND window)
{
    UnregisterHotkeyTable(hotkeys::kCommonFirstId, window, CommonHotkeys);
}

int CommonSettings::RegisterVideoCaptureHotkeys(HWND window)
{
    // Unlike the common group, this one checks its own flag. A return of 0 therefore means either
    // switched off, with no message, or at least one key refused.
    if (!ActiveVCHotkeys)
        return 0;
    return RegisterHotkeyTable(hotkeys::kVideoCaptureFirstId, window, VCHotkeys,
                               hotkeys::IDS_HOTKEY_FAILED);
}

void CommonSettings::UnregisterVideoCaptureHotkeys(HWND window)
{
    UnregisterHotkeyTable(hotkeys::kVideoCaptureFirstId, window, VCHotkeys);
}

int CommonSettings::RegisterScreenDrawHotkeys(HWND window)
{
    if (!ActiveScreenDrawHotkeys)
        return 0;
    return RegisterHotkeyTable(hotkeys::kScreenDrawFirstId, window, SDHotkeys,
                               hotkeys::IDS_HOTKEY_FAILED);
}

void CommonSettings::UnregisterScreenDrawHotkeys(HWND window)
{
    UnregisterHotkeyTable(hotkeys::kScreenDrawFirstId, window, SDHotkeys);
}

HotkeyTable& CommonSettings::OneClickTable(int kind)
{
    // Kinds other than text and video fall through to the image table. The other lookups by kind
    // follow the same rule, so table, marks, targets, flag, ids and message stay matched.
    return kind == hotkeys::kOneClickText    ? OneClickHotkeysText
           : kind == hotkeys::kOneClickVideo ? OneClickHotkeysVideo
                                             : OneClickHotkeysImage;
}

std::vector<int>& CommonSettings::OneClickMarks(int kind)
{
    return kind == hotkeys::kOneClickText    ? OneClickTextRegistered
           : kind == hotkeys::kOneClickVideo ? OneClickVideoRegistered
                                             : OneClickImageRegistered;
}

const std::vector<int>& CommonSettings::OneClickTargets(int kind) const
{
    return kind == hotkeys::kOneClickText    ? OneClickTextTargets
           : kind == hotkeys::kOneClickVideo ? OneClickVideoTargets
                                             : OneClickImageTargets;
}

int& CommonSettings::OneClickActive(int kind)
{
    return kind == hotkeys::kOneClickText    ? ActiveOneClickHotkeysText
           : kind == hotkeys::kOneClickVideo ? ActiveOneClickHotkeysVidoe
                                             : ActiveOneClickHotkeysImage;
}

namespace {

// The hotkey's id is this base plus the entry's index, so the bases must lie far enough apart for
// the tables: 14 ids for images, 4 each for text and video.
int OneClickFirstId(int kind)
{
    return kind == hotkeys::kOneClickText    ? hotkeys::kOneClickTextFirstId
           : kind == hotkeys::kOneClickVideo ? hotkeys::kOneClickVideoFirstId
                                             : hotkeys::kOneClickImageFirstId;
}

UINT OneClickMessage(int kind)
{
    return kind == hotkeys::kOneClickText    ? hotkeys::IDS_ONECLICK_TEXT_HOTKEY_FAILED
           : kind == hotkeys::kOneClickVideo ? hotkeys::IDS_ONECLICK_VIDEO_HOTKEY_FAILED
                                             : hotkeys::IDS_ONECLICK_IMAGE_HOTKEY_FAILED;
}

} // namespace

void CommonSettings::RegisterOneClickHotkeys(int kind, HWND window)
{
    const HotkeyTable& table = OneClickTable(kind);
    std::vector<int>& marks = OneClickMarks(kind);
    // Makes room for a table longer than its marks; the list grows here but never shrinks.
    marks.resize(std::max(marks.size(), table.size()), 0);
    QString failed;
    for (size_t i = 0; i < table.size(); ++i) {
        const HotkeyEntry& e = table[i];
        if (e.IsEmpty())
            continue;
        // An entry that may not be grabbed is not offered to the registrar, yet it counts as
        // failed and appears in the message.
        const bool ok = IsGrabbableOneClickEntry(e) &&
                        GetHotkeyRegistrar().RegisterHotKey(window, OneClickFirstId(kind) + int(i),
                                                            e.modifiers, e.virtualKey);
        marks[i] = ok ? 1 : 0;
        if (!ok)
            failed += GetHotKeyText(e.virtualKey, e.modifiers) + '\n';
    }
    if (!failed.isEmpty())
        TellHotkeysNotRegistered(OneClickMessage(kind), failed);
}

void CommonSettings::UnregisterOneClickHotkeys(int kind, HWND window)
{
    const HotkeyTable& table = OneClickTable(kind);
    std::vector<int>& marks = OneClickMarks(kind);
    // A mark is cleared only when the registrar confirms the release. The size check covers a
    // table that has grown since the marks were last resized.
    for (size_t i = 0; i < table.size(); ++i)
        if (GetHotkeyRegistrar().UnregisterHotKey(window, OneClickFirstId(kind) + int(i)) &&
            i < marks.size())
            marks[i] = 0;
}

void CommonSettings::RegisterAllHotkeys(HWND window)
{
    // The video capture and screen drawing groups are not included; they have register methods of
    // their own.
    if (ActiveCommonHotkeys)
        RegisterCommonHotkeys(window);
    for (int kind : {hotkeys::kOneClickImage, hotkeys::kOneClickText, hotkeys::kOneClickVideo})
        if (OneClickActive(kind))
            RegisterOneClickHotkeys(kind, window);
}

void CommonSettings::UnregisterAllHotkeys(HWND window)
{
    // Groups whose flag is off are skipped, so call this before changing a flag, while the flags
    // still match the registration.
    if (ActiveCommonHotkeys)
        UnregisterCommonHotkeys(window);
    for (int kind : {hotkeys::kOneClickImage, hotkeys::kOneClickText, hotkeys::kOneClickVideo})
        if (OneClickActive(kind))
            UnregisterOneClickHotkeys(kind, window);
}

BOOL CommonSettings::RegisterProfileHotkey(HWND window, UINT virtualKey, UINT modifiers)
{
    // Only the low 16 bits of each argument are passed on. The profile hotkey has a fixed id of
    // its own, so there is one at a time and it is released without knowing its keys.
    return GetHotkeyRegistrar().RegisterHotKey(window, hotkeys::kProfileHotkeyId,
                                               modifiers & 0xFFFF, virtualKey & 0xFFFF);
}

void CommonSettings::UnregisterProfileHotkey(HWND window)
{
    GetHotkeyRegistrar().UnregisterHotKey(window, hotkeys::kProfileHotkeyId);
}

QString CommonSettings::GetCaptureHotkeyText() const
{
    if (CommonHotkeys.empty())
        return {};
    // The capture hotkey is the first common entry, Ctrl+Shift+S by default, so the order of that
    // table matters.
    return GetHotKeyText(CommonHotkeys[0].virtualKey, CommonHotkeys[0].modifiers);
}

BOOL CommonSettings::LoadInputHook(HWND window)
{
    // A repeated call changes nothing while the monitor runs. After a failure the flag stays
    // false, so the next call tries again, without a second message.
    if (m_inputHookLoaded)
        return TRUE;
    m_inputHookLoaded = GetHotkeyRegistrar().StartPrintScreenMonitor(window);
    // Said once: the options sheet loads the monitor again after every change.
    static bool reported = false;
    if (!m_inputHookLoaded && !reported) {
        reported = true;
        ShowMessage(FormatString(hotkeys::IDS_FAILED_TO_LOAD, kInputHookName));
    }
    return m_inputHookLoaded ? TRUE : FALSE;
}

void CommonSettings::UnloadInputHook(HWND window)
{
    if (!m_inputHookLoaded)
        return;
    GetHotkeyRegistrar().StopPrintScreenMonitor(window);
    m_inputHookLoaded = false;
}

QString AutoStartEntryPath()
{
    // A set QUORVEX_HOME takes the place of the user's configuration folder: with /tmp/q the entry
    // is /tmp/q/autostart/quorvex.desktop.
    const QByteArray home = qgetenv("QUORVEX_HOME");
    const QString folder =
        !home.isEmpty() ? QString::fromLocal8Bit(home) + "/autostart"
                        : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                              "/autostart";
    return folder + "/" + kAutoStartFile;
}

bool ReadAutoStartEntry()
{
    const QString path = AutoStartEntryPath();
    // An entry with Hidden=true counts as switched off even if it has an Exec line. A missing file
    // gives two empty values and so reads as off.
    if (DesktopEntryValue(path, "Hidden").compare("true", Qt::CaseInsensitive) == 0)
        return false;
    return !DesktopEntryValue(path, "Exec").isEmpty();
}

bool WriteAutoStartEntry(bool enabled, const QString& programPath)
{
    const QString path = AutoStartEntryPath();
    // Removal is the whole job when switching off, since no file reads as off. When switching on,
    // the entry is then written from scratch and nothing of the old one carries over.
    QFile::remove(path);
    if (!enabled)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    // Unbuffered: a write the system refuses (disk full, size limit) then fails the commit;
    // through the buffer the failure of the last block is lost and a cut file replaces the old.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "[Desktop Entry]\nType=Application\nName=Quorvex\nExec="
        << QuoteExecArgument(programPath) << "\n";
    // The stream keeps text in a buffer of its own; without the flush, commit could put the file
    // in place before the text has reached it.
    out.flush();
    return file.commit();
}
