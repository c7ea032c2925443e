/*
 * Keeps the settings of a text capture profile and translates between command ids, input kinds and
 * descriptive texts. SetInputFromCommand turns an id into Input and, for object commands, into the
 * object options' selection method; GetInputCommand and GetDescription read that state back. The
 * constructor fills the input list that the option getters and CopyFrom address through the index
 * constants, so its order and those constants must change together. Saving and loading lean on the
 * base class and add only a step on the profile's registry key.
 */
#include "capture/CTextCapture.h"

#include "capture/CColorOptions.h"
#include "capture/CImageCapture.h"
#include "capture/Ids.h"
#include "capture/InputOptions.h"
#include "filters/CFilters.h"
#include "outputs/COutputs.h"
#include "platform/registry/CBCGPRegistry.h"
#include "platform/registry/OptionFields.h"

namespace {

// Positions in Inputs, not input kinds: the object input is kind 3 but sits at 0, the clipboard is
// kind 5 at 1, the file kind 4 at 2 and the colour kind 6 at 3. Indexing the list with Input would
// pick the wrong object or run past its end.
constexpr size_t kObjectTextIndex = 0;
constexpr size_t kClipboardIndex = 1;
constexpr size_t kFileIndex = 2;
constexpr size_t kColorIndex = 3;

struct ColorFormatText
{
    const char* name;
    const char* sample;
};

// Indexed by CColorOptions::ColorFormat, so a row's position is its format number: 0 is HTML, 8 is
// VC. Each sample begins with two line breaks, which set it apart when GetDescription appends it.
const ColorFormatText kColorFormats[] = {
    {"HTML", "\n\nHTML->Format: #FFFFFF"},
    {"RGB", "\n\nRGB->Format: RGB(0, 0, 0)"},
    {"HSL", "\n\nHSL->Format: 0,  0.0000,  1.0000"},
    {"VB", "\n\nVB->Format: &&H00FFFFFF"},
    {"VFP", "\n\nVFP->Format: RGB(0, 0, 0)"},
    {"JAVA", "\n\nJAVA->Format: Color(0x00FFFFFF)"},
    {"DELPHI", "\n\nDELPHI->Format: $00FFFFFF"},
    {"DOTNET", "\n\nDOTNET->Format: Color.FromARGB(0, 0, 0)"},
    {"VC", "\n\nVC->Format: 0x00FFFFFF"},
};

} // namespace

CTextCapture::CTextCapture()
    : CCapture(CaptureMode::Text), Filters(std::make_unique<CTextFilters>()),
      Outputs(std::make_unique<CTextOutputs>())
{
    Input = TextInput::Object;
    Inputs.emplace_back(new CObjectTextOptions);
    Inputs.emplace_back(new CInput(TextInput::Clipboard));
    Inputs.emplace_back(new CInput(TextInput::File));
    Inputs.emplace_back(new CColorOptions);
}

// Has to be defined where the filter and output classes are complete, because unique_ptr needs
// that to delete them; the header only declares them.
CTextCapture::~CTextCapture()
{
    Inputs.clear();
}

std::unique_ptr<CCapture> CTextCapture::NewProfile() const
{
    return std::make_unique<CTextCapture>();
}

const DispatchTable<CTextCapture>& CTextCapture::Dispatch()
{
    using namespace dispatch;
    static const DispatchTable<CTextCapture> table{
        Number<CTextCapture>("Input", &CCapture::Input).Range(0, TextInput::Url),
        ReadOnlyText<CTextCapture>("CaptureFile", &CCapture::CaptureFile),
    };
    return table;
}

CObjectTextOptions* CTextCapture::GetObjectTextOptions() const
{
    // Null if the object at this position had another type; the constructor puts the right one
    // there, and the callers here use the result unchecked.
    return dynamic_cast<CObjectTextOptions*>(Inputs[kObjectTextIndex].get());
}

CColorOptions* CTextCapture::GetColorOptions() const
{
    return dynamic_cast<CColorOptions*>(Inputs[kColorIndex].get());
}

BOOL CTextCapture::Save(const QString& key)
{
    // The base part goes first, and its failure ends the save before the key is opened here.
    if (!CCapture::Save(key))
        return FALSE;
    CBCGPRegistrySP sp;
    return sp.Create(FALSE, FALSE).CreateKey(key);
}

BOOL CTextCapture::LoadKeys(const QString& key)
{
    if (!CCapture::LoadKeys(key))
        return FALSE;
    CBCGPRegistrySP sp;
    return sp.Create(FALSE, TRUE).Open(key);
}

void CTextCapture::CopyFrom(const CCapture& base)
{
    const auto* other = dynamic_cast<const CTextCapture*>(&base);
    // A profile of another class, or this very one, leaves everything as it is.
    if (!other || other == this)
        return;
    CCapture::operator=(*other);
    // Both lists come from the same constructor, so equal positions hold equal types and the
    // options can be copied pair by pair.
    for (size_t i : {kObjectTextIndex, kClipboardIndex, kFileIndex, kColorIndex})
        CopyInputBase(*other, i);
    CObjectTextOptions::Fields().Copy(*other->GetObjectTextOptions(), *GetObjectTextOptions());
    CColorOptions::Fields().Copy(*other->GetColorOptions(), *GetColorOptions());
    *Filters = *other->Filters;
    *Outputs = *other->Outputs;
}

int CTextCapture::MapCommandToInput(UINT id) const
{
    using namespace captureids;
    // Many ids fold into one kind. For the object commands SetInputFromCommand keeps the
    // difference in the selection method; for window and region commands only the kind remains.
    switch (id) {
    case ID_INPUT_SCREEN:
        return TextInput::Screen;
    case ID_INPUT_ACTIVE_WINDOW:
    case ID_INPUT_WINDOW:
    case ID_INPUT_DYNAMIC_WINDOW:
    case ID_INPUT_STATIC_WINDOW:
    case ID_INPUT_WINDOW_LIST:
    case ID_INPUT_WINDOW_NOSCROLL:
    case ID_INPUT_WINDOW_VSCROLL:
    case ID_INPUT_WINDOW_HSCROLL:
        return TextInput::Window;
    case ID_INPUT_STATIC_REGION:
    case ID_INPUT_FIXED_REGION:
    case ID_INPUT_REGION:
        return TextInput::Region;
    case ID_INPUT_OBJECT:
    case ID_INPUT_DYNAMIC_OBJECT:
    case ID_INPUT_STATIC_OBJECT:
    case ID_INPUT_OBJECT_LIST:
        return TextInput::Object;
    case ID_INPUT_FILE:
        return TextInput::File;
    case ID_INPUT_CLIPBOARD:
        return TextInput::Clipboard;
    case ID_INPUT_COLOR:
        return TextInput::Color;
    case ID_INPUT_DOS:
        return TextInput::Dos;
    case ID_INPUT_URL:
        return TextInput::Url;
    default:
        // Callers pass only the ids above; anything else keeps the default object input.
        return TextInput::Object;
    }
}

int CTextCapture::SetInputFromCommand(UINT id)
{
    using namespace captureids;
    Input = MapCommandToInput(id);
    // The plain object command, like an id that fell back to the object input, keeps the selection
    // method chosen earlier.
    if (Input == TextInput::Object) {
        CObjectTextOptions* object = GetObjectTextOptions();
        if (id == ID_INPUT_DYNAMIC_OBJECT)
            object->SelectionMethod = 1;
        else if (id == ID_INPUT_STATIC_OBJECT)
            object->SelectionMethod = 0;
        else if (id == ID_INPUT_OBJECT_LIST)
            object->SelectionMethod = 2;
    }
    return Input;
}

COutputs* CTextCapture::GetOutputs()
{
    return Outputs.get();
}

CFilters* CTextCapture::GetFilters()
{
    return Filters.get();
}

void CTextCapture::GetInputCommand(UINT& command, UINT& scroll) const
{
    (void)scroll;
    using namespace captureids;
    // Window, region, DOS and URL inputs write nothing, so the caller's starting value of command
    // comes back for them; scroll is never written.
    switch (Input) {
    case TextInput::Screen:
        command = ID_INPUT_SCREEN;
        break;
    case TextInput::Object:
        command = ID_INPUT_OBJECT;
        break;
    case TextInput::File:
        command = ID_INPUT_FILE;
        break;
    case TextInput::Clipboard:
        command = ID_INPUT_CLIPBOARD;
        break;
    case TextInput::Color:
        command = ID_INPUT_COLOR;
        break;
    default:
        break;
    }
}

void CTextCapture::GetDescription(QString& name, QString& text) const
{
    using namespace captureids;
    switch (Input) {
    case TextInput::File:
        DescribeInputCommand(ID_INPUT_FILE, name, text);
        return;
    case TextInput::Clipboard:
        DescribeInputCommand(ID_INPUT_CLIPBOARD, name, text);
        return;
    case TextInput::Dos:
        DescribeInputCommand(ID_INPUT_DOS, name, text);
        return;
    case TextInput::Url:
        DescribeInputCommand(ID_INPUT_URL, name, text);
        return;
    case TextInput::Color: {
        DescribeInputCommand(ID_INPUT_COLOR, name, text);
        const int format = GetColorOptions()->ColorFormat;
        // A number outside the table leaves the plain colour description. Format 2, for instance,
        // adds " : HSL" to the name and the HSL sample to the text.
        if (format >= 0 && format < int(std::size(kColorFormats))) {
            name += QStringLiteral(" : ") + kColorFormats[format].name;
            text += kColorFormats[format].sample;
        }
        return;
    }
    default:
        break;
    }
    // Every other kind is described as the object input it stands for; the kind itself stays.
    const CObjectTextOptions* object = GetObjectTextOptions();
    // Ordered by the values SetInputFromCommand stores: 0 static, 1 dynamic, 2 list.
    static const UINT kObject[] = {ID_INPUT_STATIC_OBJECT, ID_INPUT_DYNAMIC_OBJECT,
                                   ID_INPUT_OBJECT_LIST};
    // Keeps the lookup inside the table; name and text then stay as the caller passed them.
    if (object->SelectionMethod < 0 || object->SelectionMethod > 2)
        return;
    DescribeInputCommand(kObject[object->SelectionMethod], name, text);
    if (object->WholeTree) {
        QString extName, extText;
        DescribeInputCommand(ID_INPUT_EXTENDED_OBJECT, extName, extText);
        name += " + " + extName;
        text += "\n" + extText;
    }
}
