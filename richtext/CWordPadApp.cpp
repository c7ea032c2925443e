/*
 * Holds the editor's application-wide services: loading and saving its options, asking for file
 * names, sharing one printer, and opening or reviving editor windows. Options live in the global
 * editor state; a table of fields describes how each value is read, checked and written, and the
 * per-type sets load and save themselves. Commands that open documents go through the editor's
 * document template and pass extra facts in members set before the call. WordPadApp() gives other
 * code access to the application object while it exists.
 */
#include "richtext/CWordPadApp.h"

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/Prompts.h"
#include "platform/framework/WindowMessages.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "resources/StringTable.h"
#include "richtext/CFileNewDialog.h"
#include "richtext/DocTypes.h"
#include "richtext/Ids.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <clocale>
#include <cstring>

using namespace richtext_ids;

const char* const CF_EMBEDDEDOBJECT = "application/x-quorvex-Quorvex Embedded Object";
const char* const CF_RTF = "text/rtf";
const char* const CF_RETEXTOBJ = "application/x-quorvex-RichEdit Text and Objects";

namespace {

constexpr char kOptions[] = "Options";
constexpr char kWordSel[] = "WordSel";
constexpr char kUnits[] = "Units";
constexpr char kMaximized[] = "Maximized";
constexpr char kFrameRect[] = "FrameRect";
constexpr char kPageMargin[] = "PageMargin";
// Section i stores m_optionTemplate[i], so the order must match the indexes of the option sets.
// The loops that load and save run over these five; a set at a higher index is not stored.
const char* const kTypeSections[] = {"Text", "RTF", "Word6", "Write", "IP"};

CWordPadApp* g_app = nullptr;

// Reads what RectBytes writes: four 32-bit numbers for left, top, right and bottom in the
// machine's byte order. Data of any length but 16 bytes is refused and leaves r unchanged.
bool BytesRect(const QByteArray& bytes, QRect& r)
{
    if (bytes.size() != 16)
        return false;
    qint32 v[4];
    std::memcpy(v, bytes.constData(), sizeof v);
    r = QRect(QPoint(v[0], v[1]), QPoint(v[2], v[3]));
    return true;
}

QByteArray RectBytes(const QRect& r)
{
    const qint32 v[4] = {r.left(), r.top(), r.right(), r.bottom()};
    return QByteArray(reinterpret_cast<const char*>(v), sizeof v);
}

// The saves that write a row of the editor's options.
enum : unsigned
{
    // Each value is a separate bit naming one save. A field marked with 0 belongs to neither, so
    // it is read but not written by them.
    kSheetOptions = 1, // what the options sheet changes
    kWindowState = 2,  // where the editor's window stands
};

// The editor's own values of section "Options". A missing or unreadable value gives the row's
// default; the page margins are only ever read.
const OptionFields<EditorGlobalState>& EditorOptionFields()
{
    using S = EditorGlobalState;
    using optionfields::Entry;
    // Built on first use and shared by loading and both saves, so a value's name, type and default
    // are stated in one place.
    static const OptionFields<S> fields{
        Entry<S>(kWordSel, FieldType::Number, [](const S& s) { return QVariant(s.m_bWordSel ? 1 : 0); },
                 [](S& s, const QVariant& v) { s.m_bWordSel = v.isValid() ? v.toInt() != 0 : TRUE; })
            .OwnMissing()
            .In(kSheetOptions),
        Entry<S>(kUnits, FieldType::Number, [](const S& s) { return QVariant(s.m_nUnits); },
                 [](S& s, const QVariant& v) {
                     // A missing value becomes -1 and is treated like one out of range, such as 7:
                     // the locale decides, 0 (inches) under the US system and 1 (centimetres)
                     // elsewhere.
                     const int units = v.isValid() ? v.toInt() : -1;
                     const bool imperial = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
                     s.m_nUnits = (units >= 0 && units <= 3) ? units : imperial ? 0 : 1;
                 })
            .OwnMissing()
            .In(kSheetOptions),
        Entry<S>(kMaximized, FieldType::Number, [](const S& s) { return QVariant(s.m_bMaximized ? 1 : 0); },
                 [](S& s, const QVariant& v) { s.m_bMaximized = v.isValid() && v.toInt() != 0; })
            .OwnMissing()
            .In(kWindowState),
        // Not written while the frame has chosen its own place.
        Entry<S>(kFrameRect, FieldType::Bytes,
                 [](const S& s) {
                     const QRect& frame = s.m_rectInitialFrame;
                     return frame.isNull() ? QVariant() : QVariant(RectBytes(frame));
                 },
                 [](S& s, const QVariant& v) {
                     QRect frame;
                     // Cleared first, so the early return below leaves a null rectangle, meaning
                     // no stored place, instead of an older one.
                     s.m_rectInitialFrame = QRect();
                     if (!v.isValid() || !BytesRect(v.toByteArray(), frame))
                         return;
                     // A frame that shows less than 10 pixels each way on the primary screen is forgotten.
                     const QScreen* screen = QGuiApplication::primaryScreen();
                     // On a screen 1920 pixels wide at origin 0, a frame starting at x 1915 shows
                     // 5 pixels and is dropped. Without a screen to compare with, the stored frame
                     // is taken as it is.
                     const QRect visible = screen ? frame.intersected(screen->geometry()) : frame;
                     if (visible.width() >= 10 && visible.height() >= 10)
                         s.m_rectInitialFrame = frame;
                 })
            .OwnMissing()
            .In(kWindowState),
        Entry<S>(kPageMargin, FieldType::Bytes, [](const S& s) { return QVariant(RectBytes(s.m_rectPageMargin)); },
                 [](S& s, const QVariant& v) {
                     QRect margins;
                     const bool read = v.isValid() && BytesRect(v.toByteArray(), margins);
                     s.m_rectPageMargin = read ? margins : kDefaultPageMargin;
                 })
            .OwnMissing()
            .In(0),
    };
    return fields;
}

} // namespace

UINT QVWPPrinterChanged()
{
    // Registered once on the first call. Sender and receivers must both get the number from this
    // function, since it is assigned at run time.
    static const UINT message = RegisterWindowMessage("QVWPPrinterChanged");
    return message;
}

CWordPadApp* WordPadApp()
{
    return g_app;
}

BEGIN_MESSAGE_MAP(CWordPadApp, CWinApp)
    ON_COMMAND_EX(ID_FILE_NEW_TEXT, OnFileNewEditor)
    ON_COMMAND_EX(ID_FILE_NEW_CHOOSE, OnFileNewEditor)
    ON_COMMAND(ID_OPEN_WORDPAD, OnOpenWordpad)
    ON_COMMAND(ID_FILE_OPEN_EDITOR, OnFileOpenEditor)
END_MESSAGE_MAP()

CWordPadApp::CWordPadApp()
{
    g_app = this;
    std::setlocale(LC_ALL, "");
}

CWordPadApp::~CWordPadApp()
{
    // The check keeps a later application object registered if an earlier one is destroyed after
    // it was made.
    if (g_app == this)
        g_app = nullptr;
}

// Asks for a file to open or save and reports the chosen type through pType. On cancel it returns
// FALSE and leaves name and *pType as they were. When opening, the incoming *pType is not used;
// the filter remembered in m_nFilterIndex decides what is shown first.
BOOL CWordPadApp::AskFileName(QString& name, UINT nIDTitle, DWORD lFlags, BOOL bOpenFileDialog,
                              int* pType)
{
    ScanDocTypeConverters();
    int index = 0;
    if (bOpenFileDialog) {
        // The remembered index counts from 1, while the filter functions count from 0.
        index = m_nFilterIndex - 1;
    } else {
        // A document may have a type that cannot be saved to; the editor's Word type and then RTF
        // stand in for it.
        index = GetFilterIndexFromDocType(pType ? *pType : DocTypeWord6Editor, false);
        if (index < 0)
            index = GetFilterIndexFromDocType(DocTypeWord6Editor, false);
        if (index < 0)
            index = GetFilterIndexFromDocType(DocTypeRtf, false);
    }
    const QString ext = GetDocTypeExtension(GetDocTypeFromFilterIndex(index, bOpenFileDialog));
    const QString filter = GetDocTypeFilter(bOpenFileDialog);
    QString path = name;
    const DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags;
    // mid(1) drops the first character, so ".rtf" is passed as the default extension "rtf".
    if (!AfxPromptFileName(bOpenFileDialog, path, LoadStringText(nIDTitle), flags, filter,
                           ext.mid(1)))
        return FALSE;
    name = path;
    if (pType) {
        // The dialog reports the file only: the filter shown first holds unless the chosen
        // name's extension belongs to another listed type.
        const QString pattern = "*." + QFileInfo(path).suffix().toLower();
        int chosen = GetDocTypeFromFilterIndex(index, bOpenFileDialog);
        // For Report.TXT the pattern is "*.txt"; if the first filter is RTF, the list is walked
        // until a type with that pattern turns up or the types run out. Testing the shown type
        // first matters when two types share an extension: it then wins over an earlier one in the
        // list.
        if (GetDocTypeString(chosen, 2).toLower() != pattern)
            for (int i = 0, type; (type = GetDocTypeFromFilterIndex(i, bOpenFileDialog)) >= 0; ++i)
                if (GetDocTypeString(type, 2).toLower() == pattern) {
                    chosen = type;
                    break;
                }
        if (chosen >= 0)
            *pType = chosen;
        // Remembers the type last opened for the next open dialog. This happens only for callers
        // that pass pType.
        if (bOpenFileDialog)
            m_nFilterIndex = GetFilterIndexFromDocType(chosen, true) + 1;
    }
    return TRUE;
}

// The list holds guarded pointers, so a window destroyed without RemovePrinterNotify becomes null
// and is skipped. A window added twice is told twice.
void CWordPadApp::AddPrinterNotify(QWidget* window)
{
    m_listPrinterNotify.append(window);
}

void CWordPadApp::RemovePrinterNotify(QWidget* window)
{
    m_listPrinterNotify.removeAll(window);
}

void CWordPadApp::NotifyPrinterChanged(bool bUpdatePrinterSelection)
{
    // Dropped before the windows are told, so a window that calls GetPrinter while handling the
    // message gets a new printer.
    if (bUpdatePrinterSelection)
        m_printer.reset();
    for (const QPointer<QWidget>& w : m_listPrinterNotify)
        if (w)
            if (CWnd* wnd = CWnd::FromHandle(w))
                wnd->SendMessage(QVWPPrinterChanged(), 0, 0);
}

// Creates the printer on first demand and keeps ownership. Callers must not hold the pointer
// across NotifyPrinterChanged(true), which destroys the object.
QPrinter* CWordPadApp::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void CWordPadApp::RegisterClipboardFormats()
{
    // Formats are MIME types here: nothing to register with the system.
}

// Reads the general fields first, then the five per-type sets. The default font is not among the
// stored fields; it comes from the system on each load.
void CWordPadApp::LoadEditorOptions()
{
    EditorGlobalState& state = theEditorState();
    state.m_defaultFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    EditorOptionFields().ReadSection(kOptions, state);
    for (int i = 0; i < 5; ++i)
        state.m_optionTemplate[size_t(i)].Load(kTypeSections[i]);
}

// Writes the fields changed by the options sheet and the per-type sets. The window's place is left
// to SaveWindowState, so neither save overwrites the other's values.
void CWordPadApp::SaveEditorOptions()
{
    const EditorGlobalState& state = theEditorState();
    EditorOptionFields().WriteSection(kOptions, state, kSheetOptions);
    for (int i = 0; i < 5; ++i)
        state.m_optionTemplate[size_t(i)].Save(kTypeSections[i]);
}

void CWordPadApp::SaveWindowState()
{
    EditorOptionFields().WriteSection(kOptions, theEditorState(), kWindowState);
}

void CWordPadApp::LoadUnitAbbreviations()
{
    // Iterates by reference because the texts are stored in the shared unit table itself.
    for (MeasureUnit& unit : MeasureUnits())
        unit.m_strAbbrev = LoadStringText(unit.m_nAbbrevID);
}

// Several document types share one set: both Word types, and plain and OEM text. Types not listed
// get OptOther, which has no page in the options sheet. The result refers into the global state,
// so changes through it take effect at once.
DocTypeOptions& CWordPadApp::GetDocOptions(int nDocType)
{
    auto& sets = theEditorState().m_optionTemplate;
    switch (nDocType) {
    case DocTypeWord6:
    case DocTypeWord6Editor: return sets[OptWord6];
    case DocTypeWrite: return sets[OptWrite];
    case DocTypeRtf: return sets[OptRtf];
    case DocTypeText:
    case DocTypeOemText: return sets[OptText];
    case DocTypeEmbedded: return sets[OptInPlace];
    default: return sets[OptOther];
    }
}

CDockState& CWordPadApp::GetDocDockState(int nDocType, bool bPrimary)
{
    DocTypeOptions& options = GetDocOptions(nDocType);
    return bPrimary ? options.m_ds1 : options.m_ds2;
}

// Serves two commands: one makes a text document directly, the other asks for the kind first and
// returns FALSE if the dialog is cancelled.
BOOL CWordPadApp::OnFileNewEditor(UINT nID)
{
    int type = DocTypeText;
    if (nID == ID_FILE_NEW_CHOOSE) {
        CFileNewDialog dlg;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        // Depends on the order of the dialog's list: entry 0 is Word, 1 is RTF and anything else
        // is text.
        type = dlg.m_nSel == 0 ? DocTypeWord6Editor : dlg.m_nSel == 1 ? DocTypeRtf : DocTypeText;
    }
    // Set before the template is called, because the call itself carries an empty name and no
    // type.
    m_nNewDocType = type;
    if (CDocTemplate* tmpl = GetEditorTemplate())
        tmpl->OpenDocumentFile({}, TRUE);
    return TRUE;
}

// Brings the first open editor window to the front, or starts a new text document when no document
// with a view is open. A minimized window is restored and a hidden one shown, since raising alone
// would do neither.
void CWordPadApp::OnOpenWordpad()
{
    CDocTemplate* tmpl = GetEditorTemplate();
    if (!tmpl)
        return;
    const QList<CDocument*> docs = tmpl->GetDocuments();
    if (docs.isEmpty() || docs.first()->GetViews().isEmpty()) {
        OnFileNewEditor(ID_FILE_NEW_TEXT);
        return;
    }
    CFrameWnd* frame = docs.first()->GetViews().first()->GetParentFrame();
    if (!frame || !frame->GetSafeHwnd())
        return;
    QWidget* w = frame->GetSafeHwnd();
    if (w->isMinimized())
        w->showNormal();
    else if (w->isHidden())
        w->show();
    w->raise();
    w->activateWindow();
}

void CWordPadApp::OnFileOpenEditor()
{
    int type = DocTypeWord6Editor;
    QString name;
    if (!AskFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, &type))
        return;
    // OpenDocumentFile takes no text encoding, so the choice of OEM text is held in this flag for
    // the length of the call. It is reset afterwards, or the next file would be opened under the
    // same setting.
    if (type == DocTypeOemText)
        m_bMSDOSText = TRUE;
    if (CDocTemplate* tmpl = GetEditorTemplate())
        tmpl->OpenDocumentFile(name, TRUE);
    m_bMSDOSText = FALSE;
}
