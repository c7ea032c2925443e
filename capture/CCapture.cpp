/*
 * Stores a capture profile under a key and reads it back, with one field table driving saving,
 * loading and assignment, so a field added there takes part in all three. Profile files use the
 * same key code inside a SettingsFileScope, with the settings tree read from or written to the
 * file around it. CreateCaptureFromKey reads the mode first, since the mode decides which profile
 * class is made. The remaining functions translate input kinds between modes and hotkey modifiers
 * between two bit layouts.
 */
#include "capture/CCapture.h"

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "filters/CFilters.h"
#include "outputs/COutputs.h"
#include "platform/registry/CBCGPRegistry.h"
#include "settings/CBCGPXMLSettings.h"
#include "settings/SettingsFileScope.h"
#include "platform/registry/OptionFields.h"
#include "settings/VirtualKeyTable.h"

namespace {

// Shared by the field table and CreateCaptureFromKey, which must read the same value name.
const char* const kMode = "Mode";
// The input list as it is kept: the count, then a sub-key per input. The profile classes make
// their inputs themselves, so a load only fills them in.
const OptionList<CInputList>& InputListForm()
{
    static const OptionList<CInputList> form("Size", "\\Input");
    return form;
}

// The filter or output list of the profile's mode, under its sub-key; a profile without one
// fails.
template <class L> OptionField<CCapture> ListPart(const char* subKey, L* (CCapture::*list)())
{
    return optionfields::Part<CCapture>(
        subKey,
        [list](const CCapture& o, const QString& key) {
            // The getter is a non-const member, so const is cast away to call it while saving. A
            // null list makes the part fail, both here and on load.
            L* l = (const_cast<CCapture&>(o).*list)();
            return l && l->Save(key);
        },
        [list](CCapture& o, const QString& key) {
            L* l = (o.*list)();
            return l && l->Load(key);
        });
}

} // namespace

const char* const kProfileFileKey = "Profile";

CCapture::CCapture(int mode) : Mode(mode) {}

CCapture::~CCapture()
{
    Inputs.clear();
}

CCapture& CCapture::operator=(const CCapture& other)
{
    if (this != &other)
        Fields().Copy(other, *this);
    return *this;
}

// The table is built on the first call and shared by all profiles, so its entries hold member
// pointers and functions but no profile data.
const OptionFields<CCapture>& CCapture::Fields()
{
    using namespace optionfields;
    using C = CCapture;
    static const OptionFields<C> fields{
        // A profile of another mode under the key is no profile of this class.
        Field(kMode, &C::Mode).MustMatch(),
        Field<C>(
            "Description", "Description", FieldType::Text,
            [](const C& o) { return QVariant(o.Description); },
            [](C& o, const QVariant& v) { o.Description = DescriptionText(v.toString()); }),
        Field("Modifier", &C::Modifier),
        Field("VirtualKey", "Virtual Key", &C::VirtualKey),
        Field("Input", &C::Input),
        Field("CaptureMultipleAreas", &C::CaptureMultipleAreas),
        Field("bEnablePreviewWindow", &C::bEnablePreviewWindow),
        Part("\\Cursor", &C::CursorOptions),
        Part("\\Start", &C::StartOptions),
        Part("\\Stop", &C::StopOptions),
        List("\\Default", &C::Inputs, InputListForm()),
        ListPart("\\Filters", &C::GetFilters),
        ListPart("\\Outputs", &C::GetOutputs),
    };
    return fields;
}

BOOL CCapture::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

// Reads into a second profile and copies it back only when the whole load succeeded, so a failure
// halfway leaves this one unchanged. The second profile starts as a copy of this one, so whatever
// the load does not set keeps its present value.
BOOL CCapture::Load(const QString& key)
{
    std::unique_ptr<CCapture> copy = NewProfile();
    copy->CopyFrom(*this);
    if (!copy->LoadKeys(key))
        return FALSE;
    CopyFrom(*copy);
    return TRUE;
}

BOOL CCapture::LoadKeys(const QString& key)
{
    return Fields().Load(key, *this);
}

BOOL CCapture::SaveInputs(CInputList& list, const QString& key)
{
    return InputListForm().Save(key, list);
}

BOOL CCapture::LoadInputs(CInputList& list, const QString& key)
{
    return InputListForm().Load(key, list);
}

// Copies just the input kind at one position. An index beyond either list does nothing: with three
// inputs here and two in the other profile, index 2 is skipped.
void CCapture::CopyInputBase(const CCapture& other, size_t index)
{
    if (index < Inputs.size() && index < other.Inputs.size())
        Inputs[index]->m_nInputKind = other.Inputs[index]->m_nInputKind;
}

// Mode change.

int ConvertInputKind(int input, int newMode, int oldMode)
{
    using namespace CaptureMode;
    struct Pair
    {
        int from;
        int to;
    };
    // Finds the current input in a table of pairs and gives the second number, or the fallback
    // when the input has no pair.
    auto lookup = [input](std::initializer_list<Pair> table, int otherwise) {
        for (const Pair& p : table)
            if (p.from == input)
                return p.to;
        return otherwise;
    };
    if (newMode == oldMode)
        return input;
    // Input numbers differ between modes, so even equal-looking kinds may move: text input 2
    // becomes image input 3. Text input 6 has no pair and falls back to 1.
    if (oldMode == Text && newMode == Image)
        return lookup({{0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 8}, {5, 12}, {7, 14}, {8, 9}}, 1);
    if (oldMode == Video && newMode == Image)
        return lookup({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 8}, {5, 12}, {6, 14}, {7, 7}, {8, 9}},
                      1);
    // Only three image inputs have a text counterpart, for example 12 becomes 5; image input 1
    // falls back to 3.
    if (oldMode == Image && newMode == Text)
        return lookup({{8, 4}, {9, 8}, {12, 5}}, 3);
    if (oldMode == Video && newMode == Text)
        return lookup({{4, 4}, {5, 5}}, 3);
    // Image and text share this table: inputs 0 to 3 keep their number and the others, such as 8,
    // become 1.
    if ((oldMode == Image || oldMode == Text) && newMode == Video)
        return lookup({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 1);
    // Reached when the two modes differ and at least one of them is none of the three known modes.
    return -1;
}

// Changes the input number and the mode only; the input list and the other options are left as
// they are.
void CCapture::ChangeMode(int newMode, int oldMode)
{
    Input = ConvertInputKind(Input, newMode, oldMode);
    Mode = newMode;
}

// Profiles from keys and files.

std::unique_ptr<CCapture> CreateCaptureFromKey(const QString& key)
{
    int mode = 0;
    {
        // The block ends the registry reader's life before Load goes to the same key.
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        if (!reg.Open(key) || !reg.Read(kMode, mode))
            return nullptr;
    }
    std::unique_ptr<CCapture> profile;
    switch (mode) {
    case CaptureMode::Image:
        profile = std::make_unique<CImageCapture>();
        break;
    case CaptureMode::Text:
        profile = std::make_unique<CTextCapture>();
        break;
    case CaptureMode::Video:
        profile = std::make_unique<CVideoCapture>();
        break;
    default:
        return nullptr;
    }
    // Load checks the stored mode again through the field table. A profile that fails to load is
    // destroyed here, so the caller gets a complete profile or null.
    if (!profile->Load(key))
        return nullptr;
    return profile;
}

// The registry keeps a line break as carriage return plus line feed, a settings file reads it
// back as a bare carriage return and loses a bare line feed; every form becomes one CR LF, so a
// description stays the same over any number of saves and loads.
QString DescriptionText(QString text)
{
    // The pairs must go first, or the next step would turn each into two line breaks. For example,
    // "a\r\nb\rc" becomes "a\nb\rc", then "a\nb\nc", and finally "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

std::unique_ptr<CCapture> LoadCaptureProfileFile(const QString& path)
{
    // The scope has to live until the profile has been built, because CreateCaptureFromKey reads
    // the tree that was loaded from the file.
    SettingsFileScope scope;
    if (!scope.IsOpen() || !LoadSettingsTreeFromFile(FALSE, path))
        return nullptr;
    return CreateCaptureFromKey(kProfileFileKey);
}

BOOL SaveCaptureProfileFile(const QString& path, CCapture* profile)
{
    if (!profile)
        return FALSE;
    // The profile is first saved as keys within the scope and the tree is then written out, so a
    // failed save leaves the file unwritten.
    SettingsFileScope scope;
    if (!scope.IsOpen() || !profile->Save(kProfileFileKey))
        return FALSE;
    return SaveSettingsTreeToFile(FALSE, path);
}

// Hotkeys.

UINT HotKeyFlagsToModifiers(UINT flags)
{
    // The layouts differ in more than names: shift is bit 1 in the flags but 4 as MOD_SHIFT, and
    // alt is 4 in the flags but 1 as MOD_ALT. Flags 3, shift and control, therefore give modifiers
    // 6.
    UINT modifiers = 0;
    if (flags & 1)
        modifiers |= MOD_SHIFT;
    if (flags & 2)
        modifiers |= MOD_CONTROL;
    if (flags & 4)
        modifiers |= MOD_ALT;
    return modifiers;
}

UINT ModifiersToHotKeyFlags(UINT modifiers)
{
    // The reverse mapping, so modifiers 6 give flags 3 again. Other modifier bits, such as
    // MOD_WIN, have no flag here and are dropped.
    UINT flags = 0;
    if (modifiers & MOD_ALT)
        flags |= 4;
    if (modifiers & MOD_SHIFT)
        flags |= 1;
    if (modifiers & MOD_CONTROL)
        flags |= 2;
    return flags;
}

