// The editor's document types, files, saving and its view, with real files and a real view.

#include "platform/pack/CBCGPFrameWnd.h"
#include "platform/registry/AppProfile.h"
#include "richtext/CConverter.h"
#include "richtext/CEmbeddedItem.h"
#include "richtext/DocTypes.h"
#include "richtext/RichTextSeams.h"
#include "richtext/EditorOptions.h"
#include "richtext/TextFiles.h"
#include "tests/common/TestSupport.h"
#include "tests/richtext/EditorFixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <csignal>
#include <utility>
#include <sys/resource.h>

using namespace richtext_ids;

// Checks the editor from its parts up to whole documents: file types and filter lists, text
// encodings, the converter handshake and measurements first, then documents that are opened,
// edited, saved, printed and copied through a real view, and the stored options last. Document
// tests share the fixture's prompts: savePath answers a file dialog, answers holds the replies to
// questions, and asked records what was shown. The editor state and the converter hook are global
// to the process, so the measurement and converter tests put them back when they end. The frame
// classes here let document templates create windows with or without a ribbon.
IMPLEMENT_QV_DYNCREATE(EditorTestFrame, 0)

// An editor frame whose ribbon holds the font and size boxes.
class FontBoxFrame : public CBCGPFrameWnd
{
    DECLARE_QV_DYNCREATE(FontBoxFrame)

public:
    int OnCreate(CCreateContext* pContext) override
    {
        // The base frame has to exist before the ribbon is built on it; -1 from either step makes
        // the window creation fail.
        if (CBCGPFrameWnd::OnCreate(pContext) == -1)
            return -1;
        RibbonCategoryDef home;
        home.name = "Home\nh";
        // The size box can be edited and lists just 10 and 12, so the 10.5 used by the ribbon test
        // has to be typed.
        home.panels = {{.name = "Font\nf",
                        .elements = {{.kind = RibbonKind::FontComboBox, .id = ID_FONT_NAME, .text = "Font"},
                                     {.kind = RibbonKind::ComboBox,
                                      .id = ID_FONT_SIZE,
                                      .text = "Size",
                                      .flags = RibbonFlags::HasEdit,
                                      .items = {"10", "12"}}}}};
        RibbonTable table;
        table.categories = {home};
        return m_Impl.CreateRibbonBar(table) ? 0 : -1;
    }
};

IMPLEMENT_QV_DYNCREATE(FontBoxFrame, 0)

namespace {

// Remembers whether an update handler enabled its command.
struct EnabledCmdUI : CCmdUI
{
    // Records the state instead of changing a menu item or button, so a handler can be asked
    // without any user interface.
    void Enable(BOOL bOn) override { enabled = bOn != FALSE; }
    // Starts enabled: a handler that never calls Enable leaves its command available.
    bool enabled = true;
};

bool IsEnabled(CCmdTarget& target, UINT id)
{
    EnabledCmdUI ui;
    ui.m_nID = id;
    // TRUE asks, as in MFC, that a command without a handler be disabled, so IsEnabled also gives
    // false when nothing handles the id.
    ui.DoUpdate(&target, TRUE);
    return ui.enabled;
}

TEST(DocTypes, FilesAreRecognisedByTheirFirstBytesOrTheirName)
{
    // Content goes before the name: RTF in a .txt file is still RTF. An empty file falls back on
    // its extension, in either case of letters, and on plain text when the extension says nothing.
    // Compare e.doc, whose bytes need a converter that is not there and so count as text, with the
    // empty h.doc, which is Word 6 by name. Arrays with an explicit length hold zero bytes or end
    // at a fixed place, where a plain literal would be cut at the first zero.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int type;
    } cases[] = {
        {"a.txt", "{\\rtf1 x}", DocTypeRtf},
        {"b.doc", QByteArray("\xDB\xA5\x2D\x00rest", 8), DocTypeWord2},
        {"c.txt", "MZ\x90", DocTypeExe},
        {"d.wri", "\x31\xBE\x00\x00", DocTypeText}, // no Write converter here
        {"e.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1xx", 10), DocTypeText},
        {"f.dat", "plain", DocTypeText},
        {"g.RTF", "", DocTypeRtf},
        {"h.doc", "", DocTypeWord6Editor},
        {"i.txt", "", DocTypeText},
        {"noext", "", DocTypeText},
    };
    for (const auto& c : cases) {
        const QString path = testsupport::TempPath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing flushes the bytes to disk before the file is opened again by its path.
        f.close();
        EXPECT_EQ(GetDocTypeFromFile(path), c.type) << c.name;
    }
    int error = 0;
    // A file that cannot be opened gives -1, which is no document type, and the system's error
    // number through the optional second argument.
    EXPECT_EQ(GetDocTypeFromFile(testsupport::TempPath("missing"), &error), -1);
    EXPECT_EQ(error, ENOENT);
}

TEST(DocTypes, FilterListsLeaveOutWhatCannotBeReadOrWritten)
{
    // Entries are pairs of name and pattern parted by bars, with one more bar to end the list. The
    // list for opening puts the pattern in the name and ends with All Documents; the one for
    // saving does neither. Word 6 appears in neither list, as no converter is present.
    EXPECT_EQ(GetDocTypeFilter(true),
              "Rich Text Format (*.rtf)|*.rtf|Text Documents (*.txt)|*.txt|"
              "Text Documents - MS-DOS Format (*.txt)|*.txt|All Documents (*.*)|*.*||");
    EXPECT_EQ(GetDocTypeFilter(false),
              "Rich Text Format (RTF)|*.rtf|Text Document|*.txt|"
              "Text Document - MS-DOS Format|*.txt||");
    // Indexes count from 0 within the list as it is offered. The list for saving has three
    // entries, so 2 is its last and 3 gives -1.
    EXPECT_EQ(GetDocTypeFromFilterIndex(0, false), DocTypeRtf);
    EXPECT_EQ(GetDocTypeFromFilterIndex(2, false), DocTypeOemText);
    EXPECT_EQ(GetDocTypeFromFilterIndex(3, false), -1);
    EXPECT_EQ(GetFilterIndexFromDocType(DocTypeAll, true), 3);
    // A type left out of the list has no index, so callers have to expect -1 as well as a
    // position.
    EXPECT_EQ(GetFilterIndexFromDocType(DocTypeWord6Editor, false), -1);
    EXPECT_EQ(GetDocTypeExtension(DocTypeRtf), ".rtf");
}

TEST(TextFiles, TextIsUtf8WithACp1252FallbackAndMsDosIsCp437)
{
    // The literal is split after the byte order mark because c, a and f are hex digits and would
    // be read as part of the \xBF escape. The mark itself does not reach the text.
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF" "caf\xC3\xA9", DocTypeText), QString::fromUtf8("café"));
    // A lone E9 followed by a space is not valid UTF-8, so the whole text is read as CP1252
    // instead, where 80 is the euro sign.
    EXPECT_EQ(DecodeTextFile("caf\xE9 \x80", DocTypeText), QString::fromUtf8("café €"));
    EXPECT_EQ(DecodeTextFile("\x81\xC9", DocTypeOemText), QString::fromUtf8("ü╔"));
    QByteArray all;
    // The counter is an int because an 8-bit one could never exceed 0xFF and the loop would not
    // end. The 224 bytes must decode to distinct characters, or encoding could not bring them all
    // back.
    for (int b = 0x20; b <= 0xFF; ++b)
        all.append(char(b));
    EXPECT_EQ(EncodeTextFile(DecodeTextFile(all, DocTypeOemText), DocTypeOemText), all);
}

// A converter library as the handshake sees one: records the blocks it is given and hands out
// its RTF in blocks of a chosen size.
class FakeConverter : public IConverterLibrary
{
public:
    // These point at the test's own variables because the library object is handed over to its
    // user, while the test still needs the blocks and bytes afterwards.
    std::vector<int>* blocks;
    QByteArray* received;
    QByteArray rtf;
    // Returned after the data has been passed on, so a non-zero value plays a conversion that
    // fails at its very end.
    int result = 0;
    bool IsFormatCorrect(const QString&) override { return true; }
    int ForeignToRtf(const QString&, char* buffer,
                     const std::function<int(int, int)>& writeOut) override
    {
        // Fills the shared buffer and reports it, at most 1000 bytes a time. For 10000 bytes that
        // is ten calls with 0, 10 and so on up to 90 percent; 100 is never reported from here.
        for (qsizetype at = 0; at < rtf.size(); at += 1000) {
            const qsizetype n = std::min<qsizetype>(1000, rtf.size() - at);
            std::memcpy(buffer, rtf.constData() + at, size_t(n));
            writeOut(int(n), int(at * 100 / rtf.size()));
        }
        return result;
    }
    int RtfToForeign(const QString&, char* buffer, const std::function<int()>& readIn) override
    {
        // A call to readIn puts the next block into buffer and returns its length; zero or less
        // ends the input. The block must be copied before the next call overwrites it.
        for (int n; (n = readIn()) > 0;) {
            blocks->push_back(n);
            received->append(buffer, n);
        }
        return result;
    }
};

TEST(Converter, WritesReachTheLibraryIn4096ByteBlocksAndReadsComeBackWhole)
{
    std::vector<int> blocks;
    QByteArray received;
    const QByteArray source = [] {
        QByteArray b;
        // The letters repeat every 26 bytes, which divides neither 1000 nor 4096, so two full
        // blocks in the wrong order would change the text.
        for (int i = 0; i < 10000; ++i)
            b.append(char('a' + i % 26));
        return b;
    }();
    int failing = 0;
    // Captures by reference, so the value of failing counts at the moment a library is made:
    // setting it later changes the converters created after that. Names other than the Word 6 one
    // get null, meaning no library.
    SetRichTextSeams({[&](const QString& name) -> std::unique_ptr<IConverterLibrary> {
        auto fake = std::make_unique<FakeConverter>();
        fake->blocks = &blocks;
        fake->received = &received;
        fake->rtf = source;
        fake->result = failing;
        if (name != "MSWD6_32.WPC")
            return nullptr;
        return fake;
    }});
    const QString path = testsupport::TempPath("doc.doc");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte keeps the file from counting as empty, which the reading part needs. The fake
        // library never looks at the content.
        f.write("x");
    }
    {
        CConverter conv("MSWD6_32.WPC");
        ASSERT_TRUE(conv.Open(path, false));
        ASSERT_TRUE(conv.Write(source.constData(), source.size()));
        // Blocks and received bytes are compared after Close, which has to see the conversion
        // through to its end.
        ASSERT_TRUE(conv.Close());
    }
    // One Write of 10000 bytes is cut into two blocks of 4096, 8192 together, and the remaining
    // 1808.
    EXPECT_EQ(blocks, (std::vector<int>{4096, 4096, 1808}));
    EXPECT_EQ(received, source);
    {
        CConverter conv("MSWD6_32.WPC");
        ASSERT_TRUE(conv.Open(path, true));
        QByteArray read;
        // 777 does not divide the library's blocks of 1000, so reads end inside a block and the
        // rest has to be kept for the next call.
        char buf[777];
        for (qint64 n; (n = conv.Read(buf, sizeof buf)) > 0;)
            read.append(buf, n);
        EXPECT_EQ(read, source);
        // The library stopped at 90 percent, so the converter itself has to bring the figure to
        // 100 at the end.
        EXPECT_EQ(conv.GetPercent(), 100);
    }
    failing = 1;
    {
        CConverter conv("MSWD6_32.WPC");
        ASSERT_TRUE(conv.Open(path, true));
        char buf[20000];
        qint64 n = 0, total = 0;
        while ((n = conv.Read(buf, sizeof buf)) > 0)
            total += n;
        // The loop ends on 0 as well as on -1, so the last value tells a normal end from a failed
        // conversion. The data alone would not, since all of it is delivered before the library
        // fails.
        EXPECT_EQ(n, -1); // the failure reaches the reader
    }
    {
        // An empty file starts no worker and reads nothing.
        const QString empty = testsupport::TempPath("empty.doc");
        // The temporary QFile creates the file and closes it again at the end of this statement.
        QFile(empty).open(QIODevice::WriteOnly);
        CConverter conv("MSWD6_32.WPC");
        ASSERT_TRUE(conv.Open(empty, true));
        char buf[16];
        EXPECT_EQ(conv.Read(buf, sizeof buf), 0);
    }
    EXPECT_FALSE(CConverter("WRITE32.WPC").HasLibrary());
    // The hook refers to local variables of this test and has to be gone before they are.
    SetRichTextSeams({});
}

TEST(Measurements, ParseAndFormatInTheCurrentUnit)
{
    // The parser knows units by their loaded names, so this comes before the first parse.
    CWordPadApp::LoadUnitAbbreviations();
    EditorGlobalState& state = theEditorState();
    const int saved = state.m_nUnits;
    // A centimetre counts as 568 twips: 2.5 cm gives 1420 and -1 cm gives -568. A bare number
    // takes the current unit, so 3 in points is 60 and 2 in picas is 480. Blanks or a unit alone
    // mean 0, but an empty text is refused, as is an unknown unit.
    const struct
    {
        int unit;
        const char* text;
        bool ok;
        int twips;
    } parses[] = {
        {0, "   ", true, 0},   {0, "cm", true, 0},      {0, "2.5cm", true, 1420},
        {0, "2.5 cm", true, 1420}, {0, "1in", true, 1440}, {0, "1 inch", true, 1440},
        {0, "1 INCHES", true, 1440}, {0, "1\"", true, 1440}, {2, "3", true, 60},
        {0, "12 px", false, 0}, {0, "-1 cm", true, -568}, {0, "", false, 0},
        {3, "2", true, 480},
    };
    for (const auto& p : parses) {
        state.m_nUnits = p.unit;
        // An odd start value shows up if a successful parse forgets to set its result; after a
        // failed one the result is not looked at.
        int twips = -12345;
        EXPECT_EQ(ParseMeasurement(p.text, twips), p.ok) << p.text;
        if (p.ok)
            EXPECT_EQ(twips, p.twips) << p.text;
    }
    // Two decimals at most, with trailing zeros dropped: 1440 twips are 1" and 1800 are 1.25". In
    // centimetres 1440 / 568 is 2.535, shown as 2.54.
    const struct
    {
        int unit;
        int twips;
        const char* text;
    } formats[] = {
        {0, 1440, "1\""},  {1, 1440, "2.54 cm"}, {2, 1440, "72 pt"},
        {0, 1800, "1.25\""}, {3, 1440, "6 pi"},  {0, -720, "-0.5\""},
        {1, 567, "1 cm"}, // 0.998 rounds up through both decimals
    };
    for (const auto& f : formats) {
        state.m_nUnits = f.unit;
        EXPECT_EQ(FormatMeasurement(f.twips, 2), f.text) << f.twips;
    }
    // The unit belongs to the whole process, and later tests would otherwise run with the last one
    // tried here.
    state.m_nUnits = saved;
}

TEST(WordPadView, ParsePointSize)
{
    // Points become twips by 20, so 10.5 gives 210. Blank text gives -1 and anything that is not
    // wholly a number gives -2. A negative size gives 0 and so cannot be mistaken for one of these
    // codes. The range is not checked here: 0.5 gives 10, although the font box turns it down.
    const struct
    {
        const char* text;
        int twips;
    } cases[] = {{"10.5", 210}, {"72 ", 1440}, {" \t12", 240}, {"", -1}, {"  ", -1},
                 {"abc", -2},   {"12pt", -2},  {"-3", 0},     {"0.5", 10}};
    for (const auto& c : cases)
        EXPECT_EQ(CWordPadView::ParsePointSize(c.text), c.twips) << c.text;
}

TEST(WordPadView, PageSetupKeepsAnUntouchedMargin)
{
    // 1800 twips show as 3180 hundredths of a millimetre (3175 rounded up) and as 1250
    // thousandths of an inch; unchanged, they come back as they went.
    EXPECT_EQ(CWordPadView::TwipsToDialogUnits(1800, true), 3180);
    // 3180 × 1440 / 2540 is 1802.8, so converting an untouched field would move the margin by 3
    // twips.
    EXPECT_EQ(CWordPadView::DialogUnitsToTwips(3180, true), 1803); // what a changed field gets
    EXPECT_EQ(CWordPadView::TwipsToDialogUnits(1800, false), 1250);
    // In thousandths of an inch 1800 twips are exactly 1250, so this unit comes back without a
    // difference.
    EXPECT_EQ(CWordPadView::DialogUnitsToTwips(1250, false), 1800);
}

class EditorDocument : public EditorFixture
{};

// Save As > Rich Text Document saves a copy: the plain document stays what it was.
TEST_F(EditorDocument, SaveAsRichTextOnAPlainDocumentWritesAnRtfCopy)
{
    CWordPadDoc* doc = newDocument(DocTypeText);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nDocType, DocTypeText);
    doc->GetView()->GetTextEdit()->insertPlainText("plain words");
    savePath = testsupport::TempPath("out.rtf");
    EXPECT_TRUE(doc->OnCmdMsg(ID_SAVE_AS_RTF, CN_COMMAND, nullptr));
    EXPECT_TRUE(ReadAll(savePath).startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // The copy is not the document's file: type, empty path and unsaved change all stay, so
    // closing would still ask about the text.
    EXPECT_EQ(doc->m_nDocType, DocTypeText);
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_TRUE(doc->IsModified());
}

// Page setup and print ask through Ask for the editor's printer: the margins the page setup
// answers with become the page margins; a cancelled print prints nothing.
TEST_F(EditorDocument, PrintAndFontAskThroughThePrompts)
{
    CWordPadDoc* doc = newDocument(DocTypeRtf);
    ASSERT_NE(doc, nullptr);
    QTextEdit* edit = doc->GetView()->GetTextEdit();
    edit->insertPlainText("words");
    edit->selectAll();
    // The font prompt carries the current font as text in its path field, so the same text is
    // taken before the font changes.
    const QString before = edit->textCursor().charFormat().font().toString();
    QFont chosen(QStringLiteral("DejaVu Serif"), 18);
    chosen.setBold(true);
    chosen.setItalic(true);
    // Takes the place of the fixture's answers but still records the prompts. For anything except
    // a font it returns a default answer, which for the print prompt means cancelled.
    SetPromptAnswerer([this, chosen](const PromptRequest& r) {
        asked.push_back(r);
        PromptAnswer a;
        if (r.kind == PromptRequest::Font) {
            a.result = IDOK;
            a.text = chosen.toString();
        }
        return a;
    });
    EXPECT_TRUE(doc->GetView()->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr));
    EXPECT_TRUE(doc->GetView()->OnCmdMsg(ID_FORMAT_FONT, CN_COMMAND, nullptr));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, PromptRequest::Print);
    EXPECT_EQ(asked[0].printer, app->GetPrinter());
    EXPECT_EQ(asked[1].kind, PromptRequest::Font);
    EXPECT_EQ(asked[1].path, before);
    // The chosen font is the selection's.
    QTextCursor cursor(edit->document());
    // A cursor's format is that of the character before it, so position 2 reads the o of words,
    // inside the former selection.
    cursor.setPosition(2);
    const QTextCharFormat format = cursor.charFormat();
    EXPECT_EQ(format.font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(format.font().pointSizeF(), 18.0);
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    EXPECT_TRUE(format.fontItalic());
}

// Save As > Text Document on pandoc's document with a table asks for a name beside it and
// writes the text there, a line for each paragraph and each cell; the open document keeps its
// file (byte for byte), its name, its type and its change.
TEST_F(EditorDocument, SaveAsTextDocumentWritesATextCopyUnderANewName)
{
    const QString path = testsupport::TempPath("doc.rtf");
    // Works on a copy, so the shared fixture file cannot be changed by the edits or by a save.
    QFile::copy(testsupport::FixturePath("rtf/pandoc-table.rtf"), path);
    const QByteArray before = ReadAll(path);
    CWordPadDoc* doc = openDocument(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_nDocType, DocTypeRtf);
    QTextEdit* edit = doc->GetView()->GetTextEdit();
    edit->moveCursor(QTextCursor::Start);
    edit->insertPlainText("New ");
    ASSERT_TRUE(doc->IsModified());

    // Cancelled, nothing is written.
    EXPECT_FALSE(doc->OnCmdMsg(ID_SAVE_AS_TEXT, CN_COMMAND, nullptr));
    // savePath is not set yet, so the file dialog comes back cancelled. The name it proposed is
    // the document's own with .txt, in the same folder.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().kind, PromptRequest::SaveFile);
    EXPECT_EQ(asked.back().path, testsupport::TempPath("doc.txt"));

    savePath = testsupport::TempPath("copy.txt");
    EXPECT_TRUE(doc->OnCmdMsg(ID_SAVE_AS_TEXT, CN_COMMAND, nullptr));
    EXPECT_EQ(ReadAll(path), before);
    const QString text = QString::fromUtf8(ReadAll(savePath));
    // Qt marks the start and end of tables and cells inside its documents with these two
    // characters; they must not reach a text file.
    EXPECT_FALSE(text.contains(QChar(0xFDD0)) || text.contains(QChar(0xFDD1)));
    // Cells follow one another row by row, one to a line. No empty string ends the list, so the
    // file has no line break after its last line.
    EXPECT_EQ(text.split('\n'), (QStringList{"New Intro paragraph.", "Name", "Value", "a", "1", "bb",
                                             "22", "", "After."}));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->m_nDocType, DocTypeRtf);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(edit->document()->rootFrame()->childFrames().size(), 1) << "the table stays shown";
}

// A text document given formatting asks before a save in place throws it away.
TEST_F(EditorDocument, SavingFormattedTextAsTextAsksTheTextOnlyQuestion)
{
    const QString path = testsupport::TempPath("plain.txt");
    WriteAll(path, "red");
    CWordPadDoc* doc = openDocument(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_nDocType, DocTypeText);
    QTextEdit* edit = doc->GetView()->GetTextEdit();
    edit->selectAll();
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    // The colour is formatting a text file cannot hold, which is what makes the save ask.
    edit->mergeCurrentCharFormat(red);
    const QByteArray before = ReadAll(path);

    // Cancel (the fourth button) keeps the type and the file.
    answers = {3};
    EXPECT_FALSE(doc->DoSave(path, TRUE));
    // The answers are positions in the button list counted from 0, so 3 is Cancel and the default,
    // 2, is Text Document.
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked.back().text.startsWith("You are about to save the document in Text-Only"));
    EXPECT_EQ(asked.back().kind, PromptRequest::Buttons);
    EXPECT_EQ(asked.back().buttons, (QStringList{"&Word 6.0 Document", "&Rich Text Document",
                                                 "&Text Document", "Cancel"}));
    EXPECT_EQ(asked.back().defaultButton, 2);
    EXPECT_EQ(asked.back().cancelButton, 3);
    EXPECT_EQ(ReadAll(path), before);

    // "Text Document" writes plain text in place.
    answers = {2};
    EXPECT_TRUE(doc->DoSave(path, TRUE));
    EXPECT_EQ(ReadAll(path), "red");
    EXPECT_EQ(doc->m_nDocType, DocTypeText);
}

TEST_F(EditorDocument, AFailedSaveAsLeavesTheReplacedFileAsItWas)
{
    CWordPadDoc* doc = newDocument(DocTypeRtf);
    ASSERT_NE(doc, nullptr);
    doc->GetView()->GetTextEdit()->insertPlainText(QString(20000, 'x'));
    savePath = testsupport::TempPath("precious.rtf");
    const QByteArray precious("precious bytes the user chose to replace");
    WriteAll(savePath, precious);
    // Files may not grow beyond 4 KB: the write fails half way.
    std::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write past the limit fails with EFBIG instead of ending the
    // process. Only the soft limit is lowered, because a process may raise that one again up to
    // the hard limit.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    // An empty path makes DoSave ask for a name, which savePath answers with the existing file.
    const BOOL saved = doc->DoSave({}, TRUE);
    // Put back at once, before the checks, as the limit holds for every file this process writes.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(savePath), precious);
    // Hidden files are listed too, so a half-written temporary file left in the folder would show.
    EXPECT_EQ(QDir(QFileInfo(savePath).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"precious.rtf"});
    EXPECT_EQ(doc->m_nLastError, EFBIG);
    EXPECT_EQ(doc->m_nDocType, DocTypeRtf);
    EXPECT_TRUE(asked.back().text.contains("could not be saved"));
}

TEST(EditorErrors, SystemErrorsMapToTheMessages)
{
    // Access and input/output errors give a different message for saving than for opening. A full
    // disk and a used-up quota share one. Error 0 names no cause, so the prompt passed as the last
    // argument is used.
    const struct
    {
        int error;
        bool saving;
        UINT prompt;
    } cases[] = {
        {EROFS, true, IDS_WRITE_PROTECTED},         {ENOSPC, true, AFX_IDP_FAILED_DISK_FULL},
        {EDQUOT, true, AFX_IDP_FAILED_DISK_FULL},   {EACCES, true, AFX_IDP_FAILED_ACCESS_WRITE},
        {EACCES, false, AFX_IDP_FAILED_ACCESS_READ}, {ENOENT, false, AFX_IDP_FAILED_INVALID_PATH},
        {EMFILE, false, IDS_TOO_MANY_FILES},        {EBUSY, true, IDS_SHARING_VIOLATION},
        {EIO, true, AFX_IDP_FAILED_IO_ERROR_WRITE}, {EIO, false, AFX_IDP_FAILED_IO_ERROR_READ},
        {0, false, AFX_IDP_FAILED_TO_OPEN_DOC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWordPadDoc::PromptForError(c.error, c.saving, AFX_IDP_FAILED_TO_OPEN_DOC),
                  c.prompt)
            << c.error;
}

TEST_F(EditorDocument, MsDosTextRoundTripsEveryByte)
{
    QByteArray bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes.append(char(b));
    // The bare line feed has to survive as well: the save may not turn it into a carriage return
    // and line feed.
    bytes += "\nline two";
    const QString path = testsupport::TempPath("dos.txt");
    WriteAll(path, bytes);
    // The flag matters only while the file is opened. The document then keeps the MS-DOS type
    // itself, so the save below writes the same code page with the flag off again.
    app->m_bMSDOSText = TRUE;
    CWordPadDoc* doc = openDocument(path);
    app->m_bMSDOSText = FALSE;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nDocType, DocTypeOemText);
    EXPECT_TRUE(doc->GetView()->GetTextEdit()->toPlainText().startsWith(QString::fromUtf8("Çü")));
    EXPECT_TRUE(doc->DoSave(path, TRUE));
    EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(EditorDocument, ExecutablesAndWord2FilesAreRefusedByName)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"prog.exe", "MZ\x90\x00", "Can not load Executable files."},
        {"old.doc", QByteArray("\xDB\xA5\x2D\x00", 4), "Can not load Word for Windows 2.0 files."},
    };
    for (const auto& c : cases) {
        const QString path = testsupport::TempPath(c.name);
        WriteAll(path, c.bytes);
        // Cleared for every case, so the last prompt cannot be the one from the file before.
        asked.clear();
        EXPECT_EQ(openDocument(path), nullptr);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().text, c.message);
    }
}

// An RTF file is read into a document of its own that the view then shows whole.
TEST_F(EditorDocument, AnRtfFileShowsWithItsTablesAndFootnotes)
{
    CWordPadDoc* doc = openDocument(testsupport::FixturePath("rtf/footnote-hidden-nested-tables.rtf"));
    ASSERT_NE(doc, nullptr);
    QTextDocument* shown = doc->GetView()->GetTextEdit()->document();
    // The view's text edit has to own the document it was given, so that the two are destroyed
    // together.
    EXPECT_EQ(shown->parent(), doc->GetView()->GetTextEdit());
    // Nested tables are children of the outer table's frame, not of the root, so the root counts
    // one.
    EXPECT_EQ(shown->rootFrame()->childFrames().size(), 1) << "the outer table";
    EXPECT_TRUE(shown->toPlainText().endsWith("[1] The footnote words here."));
    EXPECT_FALSE(shown->isModified());
}

// A document taller than the view can lay out (the layout would never finish) is refused once
// read, with a message, instead of leaving the program unanswering.
TEST_F(EditorDocument, ADocumentTooTallForTheViewIsRefused)
{
    // The size is in half points, so \fs144 is 72 points. 100000 such paragraphs make at least 7.2
    // million points of height.
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\fs144 ";
    for (int i = 0; i < 100000; ++i)
        rtf += "x\\par\n";
    const QString path = testsupport::TempPath("tall.rtf");
    WriteAll(path, rtf + "}");
    asked.clear();
    EXPECT_EQ(openDocument(path), nullptr);
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked.back().text.contains("too long for the editor to show"))
        << asked.back().text.toStdString();
}

TEST_F(EditorDocument, CapturedTextShowsOnHintOne)
{
    CWordPadDoc* doc = newDocument(DocTypeText);
    ASSERT_NE(doc, nullptr);
    CTextOutputs outputs;
    // Stores the text without showing it; the view fills itself when it is updated with hint 1, so
    // callers need both steps in this order.
    doc->SetCapturedText("captured words", outputs);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->GetView()->GetTextEdit()->toPlainText().isEmpty());
    doc->UpdateAllViews(nullptr, 1);
    EXPECT_EQ(doc->GetView()->GetTextEdit()->toPlainText(), "captured words");
    // The captured text is what its file holds: nothing to save.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(EditorDocument, TypingMarksTheDocumentAndItsTitleUndoAndSaveClearThem)
{
    // A text file, and an RTF file (read into a text of its own that the view then takes).
    const struct
    {
        const char* name;
        QByteArray content;
    } files[] = {{"notes.txt", "first line"}, {"notes.rtf", "{\\rtf1\\ansi first line\\par}"}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = testsupport::TempPath(file.name);
        WriteAll(path, file.content);
        CWordPadDoc* doc = openDocument(path);
        ASSERT_NE(doc, nullptr);
        QTextEdit* edit = doc->GetView()->GetTextEdit();
        QWidget* frame = doc->GetView()->GetParentFrame()->GetSafeHwnd();
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(frame->windowTitle().contains('*')) << frame->windowTitle().toStdString();

        edit->moveCursor(QTextCursor::End);
        // The RTF file's closing \par leaves an empty last paragraph. One step back puts the caret
        // after "first line" for both kinds of file.
        if (edit->toPlainText().endsWith('\n'))
            edit->moveCursor(QTextCursor::PreviousCharacter);
        QTest::keyClicks(edit, " more");
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(frame->windowTitle().startsWith(QString(file.name) + " *"))
            << frame->windowTitle().toStdString();
        // Closing now asks first; Cancel keeps the document.
        answers = {IDCANCEL};
        // Emptied so that the count below proves SaveModified asked exactly once.
        asked.clear();
        EXPECT_FALSE(doc->SaveModified());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.back().text, "Save changes to " + path + "?");
        EXPECT_EQ(asked.back().buttons, (QStringList{"&Save", "Do&n't Save", "Cancel"}));

        // Undone back to what the file holds: nothing to save.
        while (edit->document()->isUndoAvailable())
            edit->undo();
        // Typed keys may make one undo step or several, so everything is undone before the
        // document is compared with its saved state.
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(frame->windowTitle().contains('*'));

        // Typed again and saved from the question: the file holds it, the marks are gone.
        edit->moveCursor(QTextCursor::Start);
        QTest::keyClicks(edit, "new ");
        // This question is answered with a result code, IDYES for its Save button, whereas the
        // text-only question takes a button position.
        answers = {IDYES};
        EXPECT_TRUE(doc->SaveModified());
        EXPECT_TRUE(ReadAll(path).contains("new first line")) << ReadAll(path).toStdString();
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(frame->windowTitle().contains('*'));
    }
}

TEST_F(EditorDocument, PlainFormattedUntilTheTextHasFormatting)
{
    CWordPadDoc* doc = newDocument(DocTypeText);
    ASSERT_NE(doc, nullptr);
    QTextEdit* edit = doc->GetView()->GetTextEdit();
    edit->insertPlainText("one line");
    EXPECT_TRUE(doc->GetView()->IsPlainFormatted());
    edit->selectAll();
    edit->setAlignment(Qt::AlignHCenter);
    EXPECT_TRUE(doc->GetView()->IsPlainFormatted()); // alignment alone is no formatting
    // Colour, unlike alignment, is character formatting, and from here on the text no longer
    // counts as plain.
    edit->setTextColor(Qt::red);
    EXPECT_FALSE(doc->GetView()->IsPlainFormatted());
    // A plain document with formatting asks before it saves as text.
    savePath = testsupport::TempPath("formatted.txt");
    answers = {3};
    EXPECT_FALSE(doc->DoSave(savePath, TRUE));
    // Cancel was chosen before anything was written, so no empty file may be left behind.
    EXPECT_FALSE(QFile::exists(savePath));
}

TEST_F(EditorDocument, CopyIsPlainTextAndPastedRtfKeepsItsFormats)
{
    CWordPadDoc* doc = newDocument(DocTypeRtf);
    ASSERT_NE(doc, nullptr);
    CWordPadView* view = doc->GetView();
    QTextEdit* edit = view->GetTextEdit();
    edit->insertPlainText("abc");
    edit->selectAll();
    // The caller owns the returned object; the unique_ptr frees it.
    std::unique_ptr<QMimeData> copied(view->CreateMimeDataFromSelection());
    EXPECT_EQ(copied->formats(), QStringList{"text/plain"});
    EXPECT_EQ(copied->text(), "abc");

    QMimeData pasted;
    // Both forms are offered, and the rich text has to win: from the plain one the word would
    // arrive without its weight and colour. \cf1 means the blue entry, as the empty first entry of
    // the colour table has number 0.
    pasted.setData("text/rtf",
                   "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\pard{\\b\\cf1 Bold}\\par}");
    pasted.setText("Bold");
    QTextCursor c = edit->textCursor();
    // Moving to the end drops the selection of abc, which the paste would otherwise replace.
    c.movePosition(QTextCursor::End);
    edit->setTextCursor(c);
    view->InsertFromMimeData(&pasted);
    EXPECT_TRUE(edit->toPlainText().startsWith("abcBold"));
    QTextCursor probe(edit->document());
    // In abcBold the character before position 5 is the o of the pasted word.
    probe.setPosition(5);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(probe.charFormat().foreground().color(), QColor(Qt::blue));
}

TEST_F(EditorDocument, FontBoxesWithoutARibbonAreDisabledAndChangeNothing)
{
    CWordPadDoc* doc = newDocument(DocTypeRtf);
    ASSERT_NE(doc, nullptr);
    CWordPadView* view = doc->GetView();
    view->GetTextEdit()->insertPlainText("abc");
    view->GetTextEdit()->selectAll();
    const QTextCharFormat before = view->GetTextEdit()->textCursor().charFormat();
    for (UINT id : {ID_FONT_NAME, ID_FONT_SIZE}) {
        EXPECT_FALSE(IsEnabled(*view, id)) << id;
        // Sent although the command is disabled, since the handler must cope by itself with a
        // frame that has no ribbon.
        view->OnCmdMsg(id, CN_COMMAND, nullptr);
    }
    EXPECT_EQ(view->GetTextEdit()->textCursor().charFormat(), before);
}

TEST_F(EditorDocument, FontBoxesOnTheRibbonFormatTheSelection)
{
    CSingleDocTemplate* ribbonTemplate = new CSingleDocTemplate(
        0, CWordPadDoc::GetThisClass(), FontBoxFrame::GetThisClass(), CWordPadView::GetThisClass());
    // newDocument works from app->tmpl, so the template with the ribbon frame has to be in place
    // before the document is made.
    app->tmpl = ribbonTemplate;
    app->AddDocTemplate(ribbonTemplate);
    CWordPadDoc* doc = newDocument(DocTypeRtf);
    ASSERT_NE(doc, nullptr);
    CWordPadView* view = doc->GetView();
    auto* frame = dynamic_cast<FontBoxFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    QTextEdit* edit = view->GetTextEdit();
    edit->insertPlainText("abc");
    edit->selectAll();
    EXPECT_TRUE(IsEnabled(*view, ID_FONT_NAME));
    EXPECT_TRUE(IsEnabled(*view, ID_FONT_SIZE));

    // The user types a size and presses Enter: the ribbon sends the command to the view.
    auto* sizeBox = frame->GetFrameImpl().GetRibbonBar()->FindByID(ID_FONT_SIZE);
    ASSERT_NE(sizeBox, nullptr);
    ASSERT_NE(sizeBox->GetWidget(), nullptr);
    auto* sizeCombo = sizeBox->GetWidget()->findChild<QComboBox*>();
    ASSERT_NE(sizeCombo, nullptr);
    // The keys go into the box's own line edit, and Return hands the size over. Clearing first
    // keeps the new digits from joining the old ones.
    const auto typeSize = [&](const QString& text) {
        sizeCombo->lineEdit()->clear();
        QTest::keyClicks(sizeCombo->lineEdit(), text);
        QTest::keyClick(sizeCombo->lineEdit(), Qt::Key_Return);
    };
    const auto sizeOfSelection = [&] { return GetSelectionCharFormat(edit->textCursor()).yHeight; };
    typeSize("10.5");
    // yHeight is in twips, 20 to the point, so 10.5 points read as 210.
    EXPECT_EQ(sizeOfSelection(), 210);
    // Sizes outside 1-1638 points and words change nothing.
    for (const char* text : {"0.5", "1639", "big", "-3"}) {
        typeSize(text);
        EXPECT_EQ(sizeOfSelection(), 210) << text;
    }

    // A face chosen in the font box.
    auto* fontBox = dynamic_cast<CBCGPRibbonFontComboBox*>(frame->GetFrameImpl().GetRibbonBar()->FindByID(ID_FONT_NAME));
    ASSERT_NE(fontBox, nullptr);
    // Setting the text sends no command by itself here, so the next line sends it. The check reads
    // the name stored in the format, so no such font has to be installed.
    fontBox->SetEditText("Quorvex Test Face");
    view->OnCmdMsg(ID_FONT_NAME, CN_COMMAND, nullptr);
    EXPECT_EQ(GetSelectionCharFormat(edit->textCursor()).szFaceName, "Quorvex Test Face");
}

TEST_F(EditorDocument, PrintingPutsTheFirstLineAtTheLeftMargin)
{
    CWordPadDoc* doc = newDocument(DocTypeRtf);
    ASSERT_NE(doc, nullptr);
    doc->GetView()->GetTextEdit()->insertPlainText("Margin");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = testsupport::TempPath("print.pdf");
    printer.setOutputFileName(pdf);
    // Prints straight to the given printer, with no dialog, into the PDF file named above.
    doc->GetView()->PrintTo(&printer);
    QProcess p;
    // With -bbox the tool lists the words with their boxes in points, measured from the top left
    // corner of the page.
    p.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Margin<");
    const auto m = word.match(html);
    ASSERT_TRUE(m.hasMatch()) << html.toStdString();
    // 1800 twips are 90 points; the top margin of 1440 twips is 72 points above the line.
    EXPECT_NEAR(m.captured(1).toDouble(), 90.0, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 72.0, 4.0);
}

TEST_F(EditorDocument, StoredOptionsOutOfRangeGiveDefaults)
{
    app->WriteProfileInt("Options", "Units", 9);
    app->WriteProfileInt("Text", "Wrap", 7);
    // The rectangle is well formed, 1000 by 1000, but lies far to the left of and above the
    // screen. Loading it must give no rectangle at all, or the window would open out of sight.
    const qint32 offscreen[4] = {-5000, -5000, -4000, -4000};
    appprofile::WriteProfileBinary(
        "Options", "FrameRect", QByteArray(reinterpret_cast<const char*>(offscreen), 16));
    appprofile::WriteProfileBinary("Text", "Layout2", "garbage");
    app->LoadEditorOptions();
    const EditorGlobalState& state = theEditorState();
    // The default unit can be either of these two, so both are accepted; what matters is that the
    // stored 9 is gone.
    EXPECT_TRUE(state.m_nUnits == 0 || state.m_nUnits == 1);
    EXPECT_EQ(state.m_optionTemplate[OptText].m_nWordWrap, 0);
    EXPECT_TRUE(state.m_rectInitialFrame.isNull());
    EXPECT_TRUE(state.m_optionTemplate[OptText].m_ds1.m_arrBarInfo.isEmpty());
    // The QRect serves as four margins and not as an area: left 1800, top 1440, right 1800, bottom
    // 1440.
    EXPECT_EQ(state.m_rectPageMargin, QRect(QPoint(1800, 1440), QPoint(1800, 1440)));
}

namespace {

// A rectangle as the editor keeps it: left, top, right, bottom as four 32-bit numbers.
QByteArray RectRecord(qint32 left, qint32 top, qint32 right, qint32 bottom)
{
    const qint32 v[4] = {left, top, right, bottom};
    // Copies the 16 bytes in the machine's own byte order, so the array may go out of scope.
    return QByteArray(reinterpret_cast<const char*>(v), sizeof v);
}

} // namespace

// The editor's own settings keep their names and bytes: every value set away from its default is
// written under its entry by the save that owns it, and a fresh state loads each one back.
TEST_F(EditorDocument, EditorOptionsRoundTripUnderTheirStoredNames)
{
    EditorGlobalState& state = theEditorState();
    state.m_bWordSel = FALSE;
    state.m_nUnits = 2;
    state.m_bMaximized = TRUE;
    state.m_rectInitialFrame = QRect(QPoint(20, 30), QPoint(420, 330));
    for (size_t i = 0; i < 5; ++i) {
        DocTypeOptions& set = state.m_optionTemplate[i];
        // The ids contain the index of the set, so bars stored under another set's section would
        // not compare equal.
        set.m_ds1.m_arrBarInfo = {{UINT(100 + i), false}, {UINT(200 + i), true}};
        set.m_ds2.m_arrBarInfo = {{UINT(300 + i), false}};
        // Steps to the next of the three wrap modes, so the value is valid and differs from the
        // set's default.
        set.m_nWordWrap = (set.m_nDefWrap + 1) % 3;
    }
    app->SaveEditorOptions();
    // The sheet's save leaves the window's place to the window's own.
    QByteArray bytes;
    // The default of -1 is not a value the editor stores here, so getting it back means the entry
    // does not exist yet.
    EXPECT_EQ(int(appprofile::GetProfileInt("Options", "Maximized", -1)), -1);
    EXPECT_FALSE(appprofile::GetProfileBinary("Options", "FrameRect", bytes));
    app->SaveWindowState();

    EXPECT_EQ(int(appprofile::GetProfileInt("Options", "WordSel", -1)), 0);
    EXPECT_EQ(int(appprofile::GetProfileInt("Options", "Units", -1)), 2);
    EXPECT_EQ(int(appprofile::GetProfileInt("Options", "Maximized", -1)), 1);
    ASSERT_TRUE(appprofile::GetProfileBinary("Options", "FrameRect", bytes));
    EXPECT_EQ(bytes, RectRecord(20, 30, 420, 330));
    EXPECT_FALSE(appprofile::GetProfileBinary("Options", "PageMargin", bytes)); // only ever read
    // The rich-text set (second row, wrapping to the window by default): bar 301 hidden.
    ASSERT_TRUE(appprofile::GetProfileBinary("RTF", "LayoutAux2", bytes));
    // The length is given because the record contains zero bytes, at which a plain literal would
    // end.
    EXPECT_EQ(bytes, QByteArray("QVBL\x01\x00\x00\x00\x2d\x01\x00\x00\x00", 13));
    EXPECT_EQ(int(appprofile::GetProfileInt("RTF", "Wrap", -1)), 2);

    const EditorGlobalState saved = state;
    // state refers to the global object, so this resets the editor itself; saved is a copy made
    // before and keeps the values to compare with.
    state = EditorGlobalState();
    app->LoadEditorOptions();
    EXPECT_EQ(state.m_bWordSel, FALSE);
    EXPECT_EQ(state.m_nUnits, 2);
    EXPECT_EQ(state.m_bMaximized, TRUE);
    EXPECT_EQ(state.m_rectInitialFrame, saved.m_rectInitialFrame);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const DocTypeOptions& set = state.m_optionTemplate[i];
        EXPECT_EQ(set.m_ds1.Save(), saved.m_optionTemplate[i].m_ds1.Save());
        EXPECT_EQ(set.m_ds2.Save(), saved.m_optionTemplate[i].m_ds2.Save());
        EXPECT_EQ(set.m_nWordWrap, saved.m_optionTemplate[i].m_nWordWrap);
    }
    // The set without a section keeps its defaults.
    EXPECT_TRUE(state.m_optionTemplate[OptOther].m_ds1.m_arrBarInfo.isEmpty());
}

// Settings an earlier version left (a number kept as text among them) load as they were written.
TEST_F(EditorDocument, EditorOptionsStoredByEarlierVersionsLoad)
{
    // The number is stored as text on purpose here, and loading has to read it as 0.
    ASSERT_TRUE(appprofile::WriteProfileString("Options", "WordSel", "0"));
    ASSERT_TRUE(app->WriteProfileInt("Options", "Units", 3));
    ASSERT_TRUE(app->WriteProfileInt("Options", "Maximized", 1));
    ASSERT_TRUE(appprofile::WriteProfileBinary("Options", "FrameRect", RectRecord(10, 20, 310, 220)));
    // Saving never writes this entry, but loading still takes it, so margins stored earlier keep
    // working.
    ASSERT_TRUE(
        appprofile::WriteProfileBinary("Options", "PageMargin", RectRecord(720, 360, 1080, 1440)));
    ASSERT_TRUE(appprofile::WriteProfileBinary(
        "Word6", "Layout2", QByteArray("QVBL\x01\x00\x00\x00\x2d\x01\x00\x00\x01", 13)));
    ASSERT_TRUE(app->WriteProfileInt("Word6", "Wrap", 0));
    app->LoadEditorOptions();
    const EditorGlobalState& state = theEditorState();
    EXPECT_EQ(state.m_bWordSel, FALSE);
    EXPECT_EQ(state.m_nUnits, 3);
    EXPECT_EQ(state.m_bMaximized, TRUE);
    EXPECT_EQ(state.m_rectInitialFrame, QRect(QPoint(10, 20), QPoint(310, 220)));
    EXPECT_EQ(state.m_rectPageMargin, QRect(QPoint(720, 360), QPoint(1080, 1440)));
    const DocTypeOptions& word = state.m_optionTemplate[OptWord6];
    ASSERT_EQ(word.m_ds1.m_arrBarInfo.size(), 1);
    EXPECT_EQ(word.m_ds1.m_arrBarInfo[0].id, 301u);
    EXPECT_TRUE(word.m_ds1.m_arrBarInfo[0].visible);
    EXPECT_EQ(word.m_nWordWrap, 0);
}

// Another program's object in an RTF file: the editor shows its picture, saves its group as it
// came, copies it as rich text and as a picture, and measures ranges for others as they are laid
// out (an empty one 5760 x 241 twips and three pixels).
TEST_F(EditorDocument, AnObjectShowsItsPictureIsSavedWholeAndCopiesAsRtfAndPng)
{
    QImage red(24, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
    // The size is in twips: 360 by 240 at 15 twips to the pixel is 24 by 16, the size of the
    // picture. The group is kept as one string, so the checks can look for exactly these bytes in
    // the saved file and on the clipboard.
    const QByteArray object = "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw360\\objh240"
                              "{\\*\\objdata 0105000002000000}{\\result{\\pict\\pngblip\\picw24\\pich16 "
                              + png.toHex() + "}}}";
    const QString path = testsupport::TempPath("object.rtf");
    WriteAll(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 see " + object + " here\\par}");
    CWordPadDoc* doc = openDocument(path);
    ASSERT_NE(doc, nullptr);
    CWordPadView* view = doc->GetView();
    view->GetParentFrame()->ActivateFrame(SW_SHOW);
    QTextEdit* edit = view->GetTextEdit();
    // The viewport has to be on screen before it is grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit->window()));
    const QImage shown = edit->viewport()->grab().toImage();
    shown.save(testsupport::ArtifactPath("wordpad-object.png"));
    int redPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            redPixels += shown.pixelColor(x, y) == QColor(Qt::red);
    // 24 × 16 is 384 pixels, and nine tenths of that, cut to 345, have to be pure red, which
    // leaves room for blended edges.
    EXPECT_GE(redPixels, 24 * 16 * 9 / 10) << "the object's picture shows";

    // Saved with a word added: the object's group is in the file as it came.
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(" more");
    ASSERT_TRUE(doc->DoSave(path, TRUE));
    EXPECT_TRUE(ReadAll(path).contains(object));

    // The object alone selected and copied: its group as rich text, its picture as PNG.
    QTextCursor select(edit->document());
    // "see " takes positions 0 to 3, and the object stands in the text as a single character at 4.
    select.setPosition(4);
    select.setPosition(5, QTextCursor::KeepAnchor);
    edit->setTextCursor(select);
    edit->copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->data("text/rtf").contains(object));
    const QImage picture = QImage::fromData(copied->data("image/png"), "PNG");
    ASSERT_FALSE(picture.isNull());
    // The middle of a 24 by 16 picture, away from its edges.
    EXPECT_EQ(picture.pixelColor(12, 8), QColor(Qt::red));
    EXPECT_LT(picture.width(), 40) << "as wide as the object, not the window";

    // Sizes in hundredths of a millimetre: nothing is 5760 x (241 + 45) twips; without word wrap
    // a range is 32767 twips wide and one twip taller.
    QSize size;
    EXPECT_TRUE(CEmbeddedItem(doc, 0, 0).OnGetExtent(size));
    // Twips become hundredths of a millimetre by 2540 / 1440: 5760 gives 10160, and 286 gives
    // 504.5, cut to 504.
    EXPECT_EQ(size, QSize(10160, 504));
    view->SetWordWrap(0);
    EXPECT_TRUE(CEmbeddedItem(doc, 0, 3).OnGetExtent(size));
    // 32767 × 2540 / 1440 is 57797.3, cut to 57797.
    EXPECT_EQ(size.width(), 57797);
    EXPECT_FALSE(CEmbeddedItem(nullptr).OnGetExtent(size)) << "no view, no extent";
}

} // namespace
