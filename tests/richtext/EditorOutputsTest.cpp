// The editor's text sent to the one-click outputs from its window, and its paper colour: what a
// user sees happen (files written, messages shown, the paper's colour and what is kept).

#include "options/CaptureResult.h"
#include "outputs/CMailOptions.h"
#include "outputs/CTextFile.h"
#include "outputs/CWindowOptions.h"
#include "outputs/OutputSeams.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/registry/AppProfile.h"
#include "richtext/CMainFrame.h"
#include "richtext/CToolbarOutput.h"
#include "tests/common/TestSupport.h"
#include "platform/rtfcodec/RtfWriter.h"
#include "tests/common/RecordingProgram.h"
#include "tests/outputs/LoopbackServer.h"
#include "tests/outputs/OdfFacts.h"
#include "tests/richtext/EditorFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QMenu>
#include <QTest>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

using namespace richtext_ids;
using testsupport::ArtifactPath;

namespace {

constexpr UINT ID_ONE_CLICK_FILE = 40002;
constexpr UINT ID_ONE_CLICK_EMAIL = 40004;
constexpr UINT ID_ONE_CLICK_WORD_WINDOW = 40014;
const QString kEmpty = "Empty String. It must contain at least one character";
const QString kNotSent = "The text was not sent: the output did not finish.";

// A window output that only remembers what it was asked to send.
class RecordingWindowOutput : public CWindowOptions
{
public:
    int Output(const CaptureResult& result) override
    {
        sent << result.Text;
        return 1;
    }
    QStringList sent;
};

class EditorOutputs : public EditorFixture
{
protected:
    const CRuntimeClass* FrameClass() const override { return CMainFrame::GetThisClass(); }

    CWordPadDoc* openText(const QByteArray& bytes)
    {
        path = testsupport::TempPath("notes.txt");
        WriteAll(path, bytes);
        CWordPadDoc* doc = openDocument(path);
        if (doc) {
            doc->GetView()->GetParentFrame()->ActivateFrame(SW_SHOW);
            QTest::qWaitForWindowExposed(doc->GetView()->GetParentFrame()->GetSafeHwnd());
        }
        return doc;
    }
    // The document's text file output, writing into the folder under a name of its own.
    CTextFile* fileOutput(CWordPadDoc* doc, const QString& folder)
    {
        auto* file = dynamic_cast<CTextFile*>(doc->m_outputs.m_Default[4].get());
        file->m_NameTemplate.FileNamingMethod = 2;
        file->m_NameTemplate.Directory = folder;
        return file;
    }
    void send(CWordPadDoc* doc, UINT id)
    {
        doc->GetView()->GetParentFrame()->SendMessage(WM_COMMAND, id, 0);
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const PromptRequest& r : asked)
            if (r.kind == PromptRequest::MessageBox || r.kind == PromptRequest::Buttons)
                texts << r.text;
        return texts;
    }
    static QStringList written(const QString& folder)
    {
        QStringList texts;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            texts << QString::fromUtf8(ReadAll(folder + "/" + name));
        return texts;
    }
    QString path;
};

TEST_F(EditorOutputs, FileOutputWritesTheSelectionOrTheWholeText)
{
    CWordPadDoc* doc = openText("first line\nsecond line");
    ASSERT_NE(doc, nullptr);
    const QString folder = testsupport::TempPath("out");
    QDir().mkpath(folder);
    fileOutput(doc, folder);
    send(doc, ID_ONE_CLICK_FILE);
    EXPECT_EQ(written(folder), QStringList{"first line\nsecond line"});
    QTextEdit* edit = doc->GetView()->GetTextEdit();
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    send(doc, ID_ONE_CLICK_FILE);
    // The names carry the time with its seconds unpadded, so the second file's name may sort
    // before the first's (written at 9 s and at 10 s past the minute).
    QStringList texts = written(folder);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"first", "first line\nsecond line"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(EditorOutputs, NothingIsSentWithoutTextOrWhenTheSaveQuestionIsCancelled)
{
    const QString folder = testsupport::TempPath("out");
    QDir().mkpath(folder);
    struct Case
    {
        const char* name;
        QByteArray text;
        bool modify;
        int answer; // to the save question
        QString message;
    };
    const Case cases[] = {
        {"empty", "", false, IDCANCEL, kEmpty},
        {"changed, cancelled", "words", true, IDCANCEL, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWordPadDoc* doc = openText(c.text);
        ASSERT_NE(doc, nullptr);
        fileOutput(doc, folder);
        if (c.modify)
            doc->GetView()->GetTextEdit()->insertPlainText("more ");
        asked.clear();
        answers = {c.answer};
        send(doc, ID_ONE_CLICK_FILE);
        QStringList told = messages();
        if (c.modify)
            told.removeFirst(); // the save question
        EXPECT_EQ(told, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(written(folder).isEmpty());
        doc->SetModifiedFlag(FALSE);
    }
}

TEST_F(EditorOutputs, AnUnwritableTargetIsReported)
{
    CWordPadDoc* doc = openText("words");
    ASSERT_NE(doc, nullptr);
    // A folder below a plain file cannot be made, not even by root.
    const QString blocker = testsupport::TempPath("a-file");
    WriteAll(blocker, "not a folder");
    fileOutput(doc, blocker + "/out");
    send(doc, ID_ONE_CLICK_FILE);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(), kNotSent);
}

// An output that says why it failed is not followed by a second message of the editor's: the
// office outputs, with LibreOffice that cannot start, tell it once.
TEST_F(EditorOutputs, AnOfficeOutputThatFailsIsToldOnce)
{
    CWordPadDoc* doc = openText("words");
    ASSERT_NE(doc, nullptr);
    const QString helper = testsupport::TempPath("helper.py");
    WriteAll(helper, "print('{\"start\": false, \"what\": \"soffice was not found\"}')\n");
    OutputSeams seams;
    seams.officeHelper = helper;
    SetOutputSeams(seams);
    for (UINT id : {40023u, 40024u, 40026u}) {
        SCOPED_TRACE(id);
        asked.clear();
        send(doc, id);
        ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
        EXPECT_TRUE(messages()[0].startsWith("Could not start: LibreOffice (soffice was not found)"))
            << messages()[0].toStdString();
    }
    SetOutputSeams({});
}

TEST_F(EditorOutputs, WindowCommandsLeaveTheirMethodInTheDocumentsWindowOutput)
{
    CWordPadDoc* doc = openText("pasted words");
    ASSERT_NE(doc, nullptr);
    auto* recorder = new RecordingWindowOutput;
    doc->m_outputs.m_Default[6].reset(recorder);
    send(doc, ID_ONE_CLICK_WORD_WINDOW);
    EXPECT_EQ(recorder->sent, QStringList{"pasted words"});
    EXPECT_EQ(recorder->SelectionMethod, 4);
    EXPECT_EQ(recorder->MSOfficeWindow, 0);
    // Commands that have no output stay grey.
    CBCGPRibbonBar* ribbon = dynamic_cast<CMainFrame*>(doc->GetView()->GetParentFrame())->GetRibbonBar();
    doc->GetView()->GetParentFrame()->UpdateCmdUI();
    for (UINT id : {40007u, 40022u})
        EXPECT_FALSE(ribbon->FindByID(id)->IsEnabled()) << id;
    // Programs the desktop has no counterpart of have no button.
    for (UINT id : {40016u, 40018u, 40019u, 40021u})
        EXPECT_EQ(ribbon->FindByID(id), nullptr) << id;
    for (UINT id : {ID_ONE_CLICK_FILE, ID_ONE_CLICK_EMAIL, 40023u, 40024u, 40026u})
        EXPECT_TRUE(ribbon->FindByID(id)->IsEnabled()) << id;
}

TEST_F(EditorOutputs, PaperPreviewsOnHoverAndTheChoiceIsKeptApartFromThePainters)
{
    appprofile::WriteProfileInt("doc property", "painter paper", 0x202020);
    CWordPadDoc* doc = openText("on paper");
    ASSERT_NE(doc, nullptr);
    CWordPadView* view = doc->GetView();
    auto* frame = dynamic_cast<CMainFrame*>(view->GetParentFrame());
    // Nothing stored: grey 208.
    EXPECT_EQ(view->m_crPaper, QColor(208, 208, 208));
    CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
    auto* paper = ribbon->FindByID(ID_PAPER_COLOR);
    auto* button = paper->GetWidget()->findChild<QToolButton*>();
    if (!button)
        button = qobject_cast<QToolButton*>(paper->GetWidget());
    ASSERT_NE(button, nullptr);
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QToolButton* cell = nullptr;
    for (auto* c : popup->findChildren<QToolButton*>())
        if (c->accessibleName().startsWith('#') && c->accessibleName() != "#a0a0a0" && c->isVisible())
            cell = c;
    ASSERT_NE(cell, nullptr) << "no colour in the paper palette";
    const QColor hovered(cell->accessibleName());
    QTest::mouseMove(cell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->m_crPaper == hovered; }, 5000));
    frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-paper-preview.png"));
    QTest::mouseMove(frame->GetSafeHwnd(), QPoint(5, frame->GetSafeHwnd()->height() - 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->m_crPaper == QColor(208, 208, 208); }, 5000));
    QTest::mouseMove(cell);
    QTest::mouseClick(cell, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->m_crPaper == hovered; }, 5000));
    const COLORREF chosen = RGB(hovered.red(), hovered.green(), hovered.blue());
    EXPECT_EQ(view->GetLastPaperColor(), chosen);
    EXPECT_EQ(CWordPadView::StoredPaperColor(), chosen);
    EXPECT_EQ(appprofile::GetProfileInt("doc property", "painter paper", 0), 0x202020u);
    // A stored value that is no colour gives the default.
    appprofile::WriteProfileInt("doc property", "wordpad paper", 0x1000000);
    EXPECT_EQ(CWordPadView::StoredPaperColor(), 13684944u);
}

// What the image editor gets of the text: the paper filled and the text laid out across the
// picture's width at its resolution, 1440 twips an inch (96 pixels at 96 dpi are 1440 twips).
TEST_F(EditorOutputs, TheTextIsDrawnOnItsPaperAcrossThePictureAtItsResolution)
{
    CWordPadDoc* doc = openText("W");
    ASSERT_NE(doc, nullptr);
    CWordPadView* view = doc->GetView();
    QTextCursor all(view->GetTextEdit()->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    const COLORREF paperRef = view->GetPaperColor();
    const QRgb paper = qRgb(GetRValue(paperRef), GetGValue(paperRef), GetBValue(paperRef));
    struct Ink
    {
        int left, right, top, bottom;
    };
    auto inkOf = [&](int dpi, int width) {
        QImage img(width, width / 2, QImage::Format_ARGB32);
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        img.fill(Qt::magenta);
        EXPECT_TRUE(view->RenderToDC(img, img.width(), img.height()));
        Ink ink{img.width(), -1, img.height(), -1};
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                EXPECT_NE(p, QColor(Qt::magenta).rgb()) << "not drawn at " << x << "," << y;
                if (p == paper)
                    continue;
                ink = {std::min(ink.left, x), std::max(ink.right, x), std::min(ink.top, y),
                       std::max(ink.bottom, y)};
            }
        img.save(ArtifactPath(QString("wordpad-rendered-%1dpi.png").arg(dpi)));
        return ink;
    };
    // One inch either way: the letter centred on 48 and 96 pixels, twice as large at 192 dpi.
    const Ink at96 = inkOf(96, 96), at192 = inkOf(192, 192);
    ASSERT_GE(at96.right, at96.left) << "no ink at 96 dpi";
    EXPECT_NEAR((at96.left + at96.right) / 2.0, 48, 2);
    EXPECT_NEAR((at192.left + at192.right) / 2.0, 96, 3);
    const int width96 = at96.right - at96.left + 1, width192 = at192.right - at192.left + 1;
    EXPECT_NEAR(width192, 2 * width96, 3);
    // The text starts at the top: no margin of the view's.
    EXPECT_LE(at96.top, 8);
}

// The outputs tool bar, shown from the bars menu: Output Now with the document's output kinds
// ticked in its drop-down, the office window outputs in the other.
TEST_F(EditorOutputs, TheOutputsToolBarTicksKindsAndSendsFromItsDropDowns)
{
    CWordPadDoc* doc = openText("bar words");
    ASSERT_NE(doc, nullptr);
    auto* frame = dynamic_cast<CMainFrame*>(doc->GetView()->GetParentFrame());
    CToolbarOutput* bar = frame->GetOutputBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());
    frame->SendMessage(WM_COMMAND, ID_VIEW_STANDARD_TOOLBAR, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
    EXPECT_EQ(bar->GetButtonIds(),
              (QList<UINT>{ID_OUTPUT_NOW, ID_OUTPUT_OPTIONS, 0, ID_FILE_SAVE, ID_FILE_PRINT,
                           ID_EDIT_COPY, ID_FILE_SEND_MAIL, 0, ID_TEXT_TO_NOTE}));
    auto dropDown = [&](const QString& name) -> QToolButton* {
        for (auto* b : bar->findChildren<QToolButton*>())
            if (b->accessibleName() == name && b->menu())
                return b;
        return nullptr;
    };
    QToolButton* output = dropDown("!Output");
    QToolButton* window = dropDown("Window");
    ASSERT_TRUE(output && window);
    QStringList kinds;
    for (QAction* a : output->menu()->actions())
        kinds << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(kinds, (QStringList{"&File", "&Mail", "&Window", "&Printer", "&Clipboard",
                                  "External &Tool", "W&allpaper", "&Screen Note", "-",
                                  "&Properties..."}));
    frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-outputs-bar.png"));

    // Ticking a kind sets the document's flag and shows the tick; the face is Output Now, which
    // runs the document's chosen outputs.
    const int before = doc->m_outputs.m_nSelectionMask;
    QAction* printerKind = output->menu()->actions().at(3);
    printerKind->trigger();
    EXPECT_NE(doc->m_outputs.m_nSelectionMask & ~before, 0);
    frame->UpdateCmdUI();
    QApplication::processEvents();
    EXPECT_TRUE(printerKind->isChecked());
    printerKind->trigger();
    EXPECT_EQ(doc->m_outputs.m_nSelectionMask, before);
    const QString folder = testsupport::TempPath("bar-out");
    QDir().mkpath(folder);
    auto* file = new CTextFile;
    file->m_NameTemplate.FileNamingMethod = 2;
    file->m_NameTemplate.Directory = folder;
    doc->m_outputs.ClearResults();
    doc->m_outputs.AddResult(file);
    output->defaultAction()->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return written(folder) == QStringList{"bar words"}; }, 5000))
        << written(folder).join('|').toStdString() << " " << messages().join('|').toStdString();

    // The window drop-down's Word is the one-click Word window output.
    auto* recorder = new RecordingWindowOutput;
    doc->m_outputs.m_Default[6].reset(recorder);
    window->menu()->actions().first()->trigger();
    EXPECT_EQ(recorder->sent, QStringList{"bar words"});
    EXPECT_EQ(recorder->SelectionMethod, 4);
    EXPECT_EQ(recorder->MSOfficeWindow, 0);
}

} // namespace

namespace {

// A saved rich-text document: a bold word in its first line, a picture, and a last line.
QByteArray ReportWithPicture()
{
    QTextDocument source;
    QTextCursor c(&source);
    c.insertText("Quarterly ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText("figures", bold);
    c.insertBlock();
    QImage chart(40, 30, QImage::Format_RGB32);
    chart.fill(qRgb(200, 40, 40));
    source.addResource(QTextDocument::ImageResource, QUrl("chart"), chart);
    QTextImageFormat picture;
    picture.setName("chart");
    c.insertImage(picture);
    c.insertBlock();
    c.insertText("The end", QTextCharFormat());
    return rtf::WriteRtf(source);
}

} // namespace

// Email sends the saved document through the document's mail output, here straight to a mail
// server on 127.0.0.1; with changes not saved ("Don't Save") it sends the text as it stands and
// leaves the file and the changes as they were.
TEST_F(EditorOutputs, EmailSendsTheDocumentThroughTheMailOutputSavedOrNot)
{
    const QString received = testsupport::TempPath("received");
    const auto server = testsupport::StartMailServer(received);
    ASSERT_GT(server->port(), 0) << server->error().toStdString();
    CWordPadDoc* doc = openText("a few words");
    ASSERT_NE(doc, nullptr);
    auto* mail = dynamic_cast<CMailOptions*>(doc->m_outputs.m_Default[2].get());
    ASSERT_NE(mail, nullptr);
    mail->m_bDontPrompt = 1;
    mail->m_strTO = "friend@quorvex.test";
    mail->m_strSubject = "Notes";
    send(doc, ID_ONE_CLICK_EMAIL);
    EXPECT_EQ(ReadAll(received + "/1/envelope"), "me@quorvex.test\nfriend@quorvex.test\n");
    EXPECT_EQ(ReadAll(received + "/1/subject"), "Notes");
    EXPECT_EQ(ReadAll(received + "/1/1-notes.txt"), "a few words");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    QTextEdit* edit = doc->GetView()->GetTextEdit();
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(" and more");
    answers = {IDNO};
    send(doc, ID_ONE_CLICK_EMAIL);
    ASSERT_EQ(asked.size(), 1u) << messages().join('|').toStdString();
    EXPECT_EQ(ReadAll(received + "/2/1-notes.txt"), "a few words and more");
    EXPECT_EQ(ReadAll(path), "a few words") << "the file is not saved";
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(FALSE);
}

// Word, Excel and PowerPoint get the document's plain text and its picture, each in a document
// of its own beside the saved file: never the codes of the file's format.
TEST_F(EditorOutputs, OfficeCommandsPutInThePlainTextAndThePictures)
{
    path = testsupport::TempPath("report.rtf");
    WriteAll(path, ReportWithPicture());
    CWordPadDoc* doc = openDocument(path);
    ASSERT_NE(doc, nullptr);
    const QString folder = QFileInfo(path).absolutePath();
    const auto hasCodes = [](const QString& text) { return text.contains('\\') || text.contains('{'); };
    // Each new document is opened by the desktop's opener.
    const testsupport::RecordingProgram opener("xdg-open");

    send(doc, 40023);
    QJsonObject facts = testsupport::OdfFacts(folder + "/report.odt");
    const QString text = facts["text"].toString();
    EXPECT_TRUE(text.startsWith("Quarterly figures")) << text.toStdString();
    EXPECT_TRUE(text.contains("The end")) << text.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.Arguments().contains("report.odt"); }, 20000))
        << opener.Arguments().toStdString();
    EXPECT_FALSE(hasCodes(text)) << text.toStdString();
    EXPECT_EQ(facts["frames"].toArray().size(), 1) << "the picture";

    send(doc, 40024);
    facts = testsupport::OdfFacts(folder + "/report.ods");
    const QJsonArray sheets = facts["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 1);
    QStringList cells;
    for (const QJsonValue& cell : sheets[0]["cells"].toArray())
        cells << cell["text"].toString();
    EXPECT_TRUE(cells.join('\n').contains("Quarterly figures")) << cells.join('|').toStdString();
    EXPECT_FALSE(hasCodes(cells.join('\n'))) << cells.join('|').toStdString();
    EXPECT_EQ(sheets[0]["frames"].toArray().size(), 1) << "the picture";

    send(doc, 40026);
    facts = testsupport::OdfFacts(folder + "/report.odp");
    QStringList shapes;
    int pictures = 0;
    for (const QJsonValue& slide : facts["slides"].toArray())
        for (const QJsonValue& frame : slide["frames"].toArray()) {
            shapes << frame["text"].toString();
            pictures += !frame["href"].toString().isEmpty();
        }
    EXPECT_TRUE(shapes.join('\n').contains("Quarterly figures")) << shapes.join('|').toStdString();
    EXPECT_FALSE(hasCodes(shapes.join('\n'))) << shapes.join('|').toStdString();
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}
