/*
 * Keeps the outputs of one capture mode in two lists: Result, the outputs that Run delivers to in
 * order, and Default, one settings object per kind at a fixed position. The base constructor fills
 * the first four Default positions and the image and text lists append the rest, so the accessors
 * can find an output by index. Saving, loading and copying all go through one field table.
 * Descriptions and the mapping of commands to kinds are left to the image and text lists, which
 * share DescribeCommon and the command table.
 */
#include "outputs/COutputs.h"

#include "outputs/CWindowOptions.h"
#include "options/CaptureResult.h"
#include "outputs/CExternalToolOptions.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CImageFile.h"
#include "outputs/CMailOptions.h"
#include "outputs/CWordOptions.h"
#include "outputs/CExcelOptions.h"
#include "outputs/CPPTOptions.h"
#include "outputs/CTextFile.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/Ids.h"
#include "outputs/PasteApplications.h"
#include "platform/registry/CBCGPRegistry.h"
#include "resources/StringTable.h"
#include "platform/registry/OptionFields.h"

using namespace outputids;

namespace {

// Each list as it is kept: the count, then a sub-key per output. An output that does not load
// keeps its defaults and the list goes on. The Result list is made from the stored kinds (and
// appended to what it holds); the Default list is loaded in place, and only when the stored list
// has its length.
const OptionList<COutputList>& ListForm()
{
    static const OptionList<COutputList> form("Size", "\\Output", [](COutput& output, const QString& key) {
        return LoadOutputObject(&output, key) != 0;
    });
    return form;
}

// Default-list positions that the option pages and the one-click commands address.
enum DefaultIndex
{
    // These numbers must match the order in which the constructors fill m_Default: four entries
    // from COutputs, then those of the derived list. File, window, Word and PowerPoint sit at 4,
    // 6, 7 and 9 in both derived lists. IndexNote fits the image list only: the text list has no
    // Flickr entry, so its screen note is at 12.
    IndexFTP = 0,
    IndexHTTP = 1,
    IndexMail = 2,
    IndexTool = 3,
    IndexFile = 4,
    IndexWindow = 6,
    IndexWord = 7,
    IndexPPT = 9,
    IndexNote = 13,
};

// The input entry that names a window selection method 0 to 3.
UINT SelectionMethodEntry(int method)
{
    static const UINT entries[] = {IDS_INPUT_STATIC_WINDOW, IDS_INPUT_DYNAMIC_WINDOW,
                                   IDS_INPUT_WINDOW_LIST, IDS_INPUT_ACTIVE_WINDOW};
    // Method 4 and numbers outside the table give 0, which callers read as "not a plain selection
    // method" before they look for an application window.
    return method >= 0 && method < int(std::size(entries)) ? entries[method] : 0;
}

// The command (and string) id of an Office or other application window, by MSOfficeWindow.
UINT ApplicationWindowEntry(int application)
{
    const PasteApplication* found = FindPasteApplication(application);
    // 0 for an application the paste table does not know, so callers can test the id directly.
    return found ? found->entry : 0;
}

// The kinds that the output commands stand for in the image and the text list (0: none).
struct CommandKinds
{
    UINT id;
    int image;
    int text;
};

// The application commands, such as Word or Excel, stand for the window kind and not for the
// document outputs of the same name. A 0 in the text column marks a command the text list does not
// offer: wallpaper, for example, is there for images only.
const CommandKinds kCommandKinds[] = {
    {ID_OUTPUT_PRINTER, OutputKind::Printer, OutputKind::Printer},
    {ID_OUTPUT_FILE, OutputKind::File, OutputKind::File},
    {ID_OUTPUT_CLIPBOARD, OutputKind::Clipboard, OutputKind::Clipboard},
    {ID_OUTPUT_MAIL, OutputKind::Mail, OutputKind::Mail},
    {ID_OUTPUT_TOOL, OutputKind::ExternalTool, OutputKind::ExternalTool},
    {ID_OUTPUT_FTP, OutputKind::FTP, OutputKind::FTP},
    {ID_OUTPUT_WALLPAPER, OutputKind::Wallpaper, 0},
    {ID_OUTPUT_WINDOW, OutputKind::Window, OutputKind::Window},
    {ID_OUTPUT_NOTE, OutputKind::ScreenNote, OutputKind::ScreenNote},
    {ID_OUTPUT_WORD, OutputKind::Window, OutputKind::Window},
    {ID_OUTPUT_ACCESS, OutputKind::Window, OutputKind::Window},
    {ID_OUTPUT_EXCEL, OutputKind::Window, OutputKind::Window},
    {ID_OUTPUT_OUTLOOK, OutputKind::Window, OutputKind::Window},
    {ID_OUTPUT_FRONTPAGE, OutputKind::Window, OutputKind::Window},
    {ID_OUTPUT_POWERPOINT, OutputKind::Window, OutputKind::Window},
    {ID_OUTPUT_PAINT, OutputKind::Window, 0},
    {ID_OUTPUT_VISIO, OutputKind::Window, 0},
    {ID_OUTPUT_ONENOTE, OutputKind::Window, OutputKind::Window},
    {ID_OUTPUT_PHOTOSHOP, OutputKind::Window, 0},
    {ID_OUTPUT_WINDOW2, OutputKind::Window2, 0},
};

const CommandKinds* FindCommand(UINT id)
{
    // The first match wins, so an id should appear once. Null for an id that is not in the table
    // makes the callers answer with kind 0.
    for (const CommandKinds& entry : kCommandKinds)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace

// The list.

COutputs::COutputs(int mode) : m_nMode(mode)
{
    // Positions 0 to 3 of every list, which is why the accessors for them do without a size check.
    // The list owns the objects. Inserting an entry here shifts all the positions that the derived
    // constructors add.
    m_Default.emplace_back(new CFTPOptions);
    m_Default.emplace_back(new CHTTPOptions);
    m_Default.emplace_back(new CMailOptions);
    m_Default.emplace_back(new CExternalToolOptions);
}

COutputs::~COutputs() = default;

COutputs& COutputs::operator=(const COutputs& other)
{
    // Needed for more than speed: CopyList empties its target before it reads the source, so
    // assigning a list to itself would lose every output.
    if (&other == this)
        return *this;
    // The selection state is not in the field table, so it is copied by hand here and is not
    // stored by Save.
    m_nSelectionMask = other.m_nSelectionMask;
    m_bMultipleSelection = other.m_bMultipleSelection;
    Fields().Copy(other, *this);
    return *this;
}

void COutputs::CopyList(COutputList& list, const COutputList& other)
{
    list.clear();
    // Clone gives each list objects of its own, with their real class kept; changing a copy's
    // settings leaves the source alone.
    for (const auto& output : other)
        list.emplace_back(output->Clone());
}

void COutputs::AddResult(COutput* output)
{
    // Takes ownership of the pointer, so the caller must not delete it or add it a second time.
    m_Result.emplace_back(output);
}

void COutputs::RemoveResult(int index)
{
    // The index must name an existing output, from 0 to the size less one; the output is destroyed
    // with its entry.
    m_Result.erase(m_Result.begin() + index);
}

void COutputs::SwapResults(int first, int second)
{
    // Only the owning pointers change places, so pointers to the outputs themselves stay valid.
    // Both indexes must be in range.
    std::swap(m_Result[size_t(first)], m_Result[size_t(second)]);
}

void COutputs::ClearResults()
{
    // Destroys the outputs from the last to the first.
    while (!m_Result.empty())
        m_Result.pop_back();
}

int COutputs::Run(const CaptureResult& result) const
{
    // Results of the single outputs are dropped: one that fails does not keep the later ones from
    // running, and the 1 returned says that the list was worked through, not that everything
    // arrived.
    for (const auto& output : m_Result)
        output->Output(result);
    return 1;
}

const OptionFields<COutputs>& COutputs::Fields()
{
    using namespace optionfields;
    using C = COutputs;
    // The Result list gets a maker, since its length and classes vary, and the maker passes the
    // list's mode so that a stored file kind becomes an image, text or video file. The Default
    // list has none, because its objects already exist and are loaded in place. Both copy through
    // CopyList to get separate objects.
    static const OptionFields<C> fields{
        // A list of another mode under the key is no list of this one.
        Field("Mode", &C::m_nMode).MustMatch(),
        List("\\Result", &C::m_Result, ListForm(),
             [](const C& o, const QString& key) {
                 return std::unique_ptr<COutput>(CreateOutputFromKey(o.m_nMode, key));
             })
            .CopyWith([](C& to, const C& from) { CopyList(to.m_Result, from.m_Result); }),
        List("\\Default", &C::m_Default, ListForm())
            .CopyWith([](C& to, const C& from) { CopyList(to.m_Default, from.m_Default); }),
    };
    return fields;
}

int COutputs::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

int COutputs::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

// Descriptions.

void COutputs::Describe(int kind, QString& shortNames, QString& descriptions) const
{
    (void)kind;
    (void)shortNames;
    (void)descriptions;
}

bool COutputs::DescribeCommon(int kind, QString& shortName, QString& arranged) const
{
    // Each case only picks a string id. The shared ending takes the short name from the string's
    // second line and the description from its lines swapped. The window kind returns early
    // because it builds its texts in another way.
    UINT entry = 0;
    switch (kind) {
    case OutputKind::Printer:
        entry = ID_OUTPUT_PRINTER;
        break;
    case OutputKind::File:
        entry = ID_OUTPUT_FILE;
        break;
    case OutputKind::Clipboard:
        entry = ID_OUTPUT_CLIPBOARD;
        break;
    case OutputKind::Mail:
        entry = ID_OUTPUT_MAIL;
        break;
    case OutputKind::ExternalTool:
        entry = ID_OUTPUT_TOOL;
        break;
    case OutputKind::FTP:
        entry = ID_OUTPUT_FTP;
        break;
    case OutputKind::Wallpaper:
        entry = ID_OUTPUT_WALLPAPER;
        break;
    case OutputKind::HTTP:
        entry = ID_OUTPUT_HTTP;
        break;
    case OutputKind::Word:
        entry = IDS_WORD;
        break;
    case OutputKind::Excel:
        entry = IDS_EXCEL;
        break;
    case OutputKind::PowerPoint:
        entry = IDS_POWERPOINT;
        break;
    case OutputKind::ScreenNote:
        entry = ID_OUTPUT_NOTE;
        break;
    case OutputKind::Window: {
        // Described by the Default window output's settings, not by the entry itself.
        const CWindowOptions* window = GetWindowOptions();
        if (!window)
            return false;
        // Methods 0 to 3 have an entry of their own for the short name, while the description is
        // the general window one.
        if (const UINT method = SelectionMethodEntry(window->SelectionMethod)) {
            shortName = LoadStringSecondLine(method);
            arranged = LoadStringLinesSwapped(ID_OUTPUT_WINDOW, "\n");
            return true;
        }
        // Method 4 means the window of a particular application; other values have no description.
        if (window->SelectionMethod != 4)
            return false;
        entry = ApplicationWindowEntry(window->MSOfficeWindow);
        if (!entry)
            return false;
        shortName = PasteApplicationCaption(window->MSOfficeWindow);
        // The application's caption takes the first line, followed by the first line of the
        // entry's own text.
        arranged = shortName + "\n" + GetTextBeforeNewline(LoadStringText(entry));
        return true;
    }
    default:
        return false;
    }
    shortName = LoadStringSecondLine(entry);
    arranged = LoadStringLinesSwapped(entry, "\n");
    return true;
}

void COutputs::GetSummary(QString& shortNames, QString& descriptions) const
{
    // Describe starts from empty strings for each output. As the image and text lists end a short
    // name with ";", two outputs named X and Y give "X;" and "Y;" on separate lines. A kind
    // without a description still adds an empty line.
    for (const auto& output : m_Result) {
        QString shortName;
        QString description;
        Describe(output->GetOutputKind(), shortName, description);
        shortNames += shortName + "\n";
        descriptions += description;
    }
}

int COutputs::MapCommandToOutputKind(UINT commandId) const
{
    (void)commandId;
    // The base list knows no commands; the image and text lists look them up in the command table.
    return 0;
}

void COutputs::ToggleOutputCommand(UINT commandId)
{
    // In single selection the old choice is dropped first, so the command's kind becomes the only
    // one.
    if (!m_bMultipleSelection)
        m_nSelectionMask = 0;
    const int kind = MapCommandToOutputKind(commandId);
    if (kind == 0)
        return;
    // Kinds are used as bits of the mask. With several allowed, a set bit is cleared unless it is
    // the last one: from mask 6, toggling 2 leaves 4, and toggling 4 after that changes nothing.
    // The selection therefore does not become empty this way.
    if (m_nSelectionMask & kind) {
        if (m_nSelectionMask != kind)
            m_nSelectionMask &= ~kind;
    } else {
        m_nSelectionMask |= kind;
    }
}

void COutputs::GetOutputCommand(UINT& commandId) const
{
    (void)commandId;
}

// Default-list accessors.

CFTPOptions* COutputs::GetFTPOptions() const
{
    // The cast gives null if the object at this position is of another class, so callers should
    // check the pointer. The list keeps ownership.
    return dynamic_cast<CFTPOptions*>(m_Default[IndexFTP].get());
}

CHTTPOptions* COutputs::GetHTTPOptions() const
{
    return dynamic_cast<CHTTPOptions*>(m_Default[IndexHTTP].get());
}

CMailOptions* COutputs::GetMailOptions() const
{
    return dynamic_cast<CMailOptions*>(m_Default[IndexMail].get());
}

CExternalToolOptions* COutputs::GetExternalToolOptions() const
{
    return dynamic_cast<CExternalToolOptions*>(m_Default[IndexTool].get());
}

COutput* COutputs::GetFileOutput() const
{
    // The size check is for a plain COutputs, which has four entries and so nothing at position 4.
    return m_Default.size() > IndexFile ? m_Default[IndexFile].get() : nullptr;
}

CWindowOptions* COutputs::GetWindowOptions() const
{
    return m_Default.size() > IndexWindow
               ? dynamic_cast<CWindowOptions*>(m_Default[IndexWindow].get())
               : nullptr;
}

COutput* COutputs::GetWordOutput() const
{
    // No size check: this needs an image or text list, since a plain COutputs ends at position 3.
    return m_Default[IndexWord].get();
}

COutput* COutputs::GetPPTOutput() const
{
    return m_Default[IndexPPT].get();
}

// The image list.

CImageOutputs::CImageOutputs() : COutputs(OutputMode::Image)
{
    // Continues at position 4 after the base entries, ending with the screen note at 13. The order
    // must agree with DefaultIndex.
    m_Default.emplace_back(new CImageFile);
    m_Default.emplace_back(new CWallpaperOptions);
    m_Default.emplace_back(static_cast<COutput*>(new CWindowOptions));
    m_Default.emplace_back(new CWordOptions);
    m_Default.emplace_back(new CExcelOptions);
    m_Default.emplace_back(new CPPTOptions);
    m_Default.emplace_back(new CFlickrOptions);
    m_Default.emplace_back(new COutput(OutputKind::Printer));
    m_Default.emplace_back(new COutput(OutputKind::Clipboard));
    m_Default.emplace_back(new COutput(OutputKind::ScreenNote));
}

int CImageOutputs::Save(const QString& key)
{
    if (!COutputs::Save(key))
        return 0;
    CBCGPRegistrySP sp;
    // Success also requires that the key itself can be created or opened once the fields are
    // written.
    return sp.Create(FALSE, FALSE).CreateKey(key) ? 1 : 0;
}

int CImageOutputs::Load(const QString& key)
{
    if (!COutputs::Load(key))
        return 0;
    CBCGPRegistrySP sp;
    return sp.Create(FALSE, TRUE).Open(key) ? 1 : 0;
}

void CImageOutputs::Describe(int kind, QString& shortNames, QString& descriptions) const
{
    QString shortName;
    QString arranged;
    switch (kind) {
    case OutputKind::Flickr:
        shortName = LoadStringSecondLine(IDS_FLICKR);
        arranged = LoadStringLinesSwapped(IDS_FLICKR, "\n");
        break;
    case OutputKind::Messenger:
        shortName = LoadStringSecondLine(ID_OUTPUT_MESSENGER);
        arranged = LoadStringLinesSwapped(ID_OUTPUT_MESSENGER, "\n");
        break;
    default:
        if (!DescribeCommon(kind, shortName, arranged))
            return;
        // A tool that the user has labelled is shown under that label. It is read from the Default
        // list's tool, not from the output being described, as only the kind is passed in.
        if (kind == OutputKind::ExternalTool) {
            const CExternalToolOptions* tool = GetExternalToolOptions();
            if (tool && !tool->m_Tool.m_strLabel.isEmpty())
                shortName = tool->m_Tool.m_strLabel;
        }
        break;
    }
    shortNames += shortName + ";";
    descriptions = arranged;
}

int CImageOutputs::MapCommandToOutputKind(UINT commandId) const
{
    const CommandKinds* entry = FindCommand(commandId);
    return entry ? entry->image : 0;
}

void CImageOutputs::GetOutputCommand(UINT& commandId) const
{
    commandId = 0;
    if (m_bMultipleSelection)
        commandId = ID_OUTPUT_MULTIPLE;
    else if (m_nSelectionMask & 1)
        commandId = ID_OUTPUT_PRINTER;
    else if (m_nSelectionMask & 2)
        commandId = ID_OUTPUT_FILE;
    else if (m_nSelectionMask & 4)
        commandId = ID_OUTPUT_MAIL;
    if (m_nSelectionMask & (1 | 2 | 4 | 8))
        commandId = ID_OUTPUT_NOTE;
    if (m_nSelectionMask & 8) {
        const CWindowOptions* window = GetWindowOptions();
        if (!window)
            return;
        // Methods 0 to 3 name their own entry; method 4 uses the application's entry if there is
        // one. Otherwise the id set above stays.
        if (const UINT method = SelectionMethodEntry(window->SelectionMethod))
            commandId = method;
        else if (window->SelectionMethod == 4 && ApplicationWindowEntry(window->MSOfficeWindow))
            commandId = ApplicationWindowEntry(window->MSOfficeWindow);
    }
}

COutput* CImageOutputs::GetNoteOutput() const
{
    // Reads position 13, which only the image list's constructor fills.
    return m_Default[IndexNote].get();
}

// The text list.

CTextOutputs::CTextOutputs() : COutputs(OutputMode::Text)
{
    // The same order as in the image list up to PowerPoint at 9, so the shared accessors work for
    // both. Without a Flickr entry the printer, clipboard and screen note move up to 10, 11 and
    // 12.
    m_Default.emplace_back(new CTextFile);
    m_Default.emplace_back(new CWallpaperOptions);
    m_Default.emplace_back(static_cast<COutput*>(new CWindowOptions));
    m_Default.emplace_back(new CWordOptions);
    m_Default.emplace_back(new CExcelOptions);
    m_Default.emplace_back(new CPPTOptions);
    m_Default.emplace_back(new COutput(OutputKind::Printer));
    m_Default.emplace_back(new COutput(OutputKind::Clipboard));
    m_Default.emplace_back(new COutput(OutputKind::ScreenNote));
}

void CTextOutputs::Describe(int kind, QString& shortNames, QString& descriptions) const
{
    QString shortName;
    QString arranged;
    // An unknown kind leaves both strings of the caller untouched.
    if (!DescribeCommon(kind, shortName, arranged))
        return;
    shortNames += shortName + ";";
    // The blank line in front separates this description from the text already gathered, and the
    // first one also starts with it.
    descriptions += "\n\n" + arranged;
}

int CTextOutputs::MapCommandToOutputKind(UINT commandId) const
{
    const CommandKinds* entry = FindCommand(commandId);
    // Uses the text column, so a command for images only gives 0, as does an id not in the table.
    return entry ? entry->text : 0;
}
