// The editor's text sent to the one-click outputs from its window, and its paper colour: what a
// user sees happen (files written, messages shown, the paper's colour and what is kept).

#include "capture/options/CaptureResult.h"
#include "outputs/CTextFile.h"
#include "outputs/CWindowOptions.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/registry/AppProfile.h"
#include "richtext/CMainFrame.h"
#include "tests/common/TestSupport.h"
#include "tests/richtext/EditorFixture.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace richtext_ids;
using testsupport::ArtifactPath;

namespace {

constexpr UINT ID_ONE_CLICK_FILE = 40002;
constexpr UINT ID_ONE_CLICK_WORD_WINDOW = 40014;
const QString kEmpty = "Empty String. It must contain at least one character";
const QString kNotSaved = "The document has not been saved: the one-click outputs send the saved file with the text.";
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
    QTextEdit* edit = doc->GetView()->GetTextEdit();
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    send(doc, ID_ONE_CLICK_FILE);
    EXPECT_EQ(written(folder), (QStringList{"first line\nsecond line", "first"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(EditorOutputs, NothingIsSentWithoutTextOrSavedFileAndEachIsTold)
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
        {"changed, not saved", "words", true, IDNO, kNotSaved},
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
    for (UINT id : {40007u, 40021u, 40022u, 40023u, 40024u})
        EXPECT_FALSE(ribbon->FindByID(id)->IsEnabled()) << id;
    EXPECT_TRUE(ribbon->FindByID(ID_ONE_CLICK_FILE)->IsEnabled());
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

} // namespace
