// The editor on a real X server: the options sheet as a user drives it, and the editor showing a
// formatted document. Both write a screenshot to $QUORVEX_ARTIFACT_DIR (else the build tree).

#include "controls/DialogSkinManager.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/CBCGPRegistry.h"
#include "richtext/COptionSheet.h"
#include "richtext/EditorOptions.h"
#include "platform/rtfcodec/RtfReader.h"
#include "tests/common/TestSupport.h"
#include "tests/richtext/EditorFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

using namespace richtext_ids;

IMPLEMENT_QV_DYNCREATE(EditorTestFrame, 0)

namespace {

using testsupport::ArtifactPath;

// Adds nothing to the fixture; the empty subclass only gives the tests below a suite name of their
// own.
class EditorWindow : public EditorFixture
{};

// DoModal blocks until the sheet closes, so the zero-delay timer is queued first and its callback
// runs inside the modal loop, where it drives the pages and presses OK. What it finds wrong goes
// into a list of strings that is reported once DoModal has returned; the locals it captures by
// reference outlive the call.
TEST_F(EditorWindow, OptionsSheetTicksEveryBarAndPicasApplyAtOnceAndPersist)
{
    // The user's dialog skin is a solid peach (COLORREF is blue-green-red): the pages show it.
    CBCGPRegistry skinKey(FALSE, FALSE);
    ASSERT_TRUE(skinKey.CreateKey(appprofile::SectionKey(DialogSkinManager::kKey)));
    skinKey.Write(DialogSkinManager::kValueMode, int(DialogSkinManager::SolidColor));
    // The low byte is red: 0xB0D0FF is red 0xFF, green 0xD0, blue 0xB0, the same colour the units
    // page is checked for below in qRgb order.
    skinKey.Write(DialogSkinManager::kValueColor, DWORD(0xB0D0FF));
    DialogSkinManager::Release();
    COptionSheet sheet(IDS_OPTIONS_CAPTION, nullptr, 0);
    std::vector<std::string> failures;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        CDocOptPage* pages[] = {&sheet.pageText, &sheet.pageRTF, &sheet.pageWord,
                                &sheet.pageWrite, &sheet.pageEmbedded};
        for (int i = 0; i < 5; ++i) {
            // Page 0 is the units page, which has no bar boxes, so pages[i] sits at sheet index i
            // + 1.
            sheet.SetActivePage(i + 1);
            QApplication::processEvents();
            for (int id : {IDC_BAR_TOOL, IDC_BAR_FORMAT, IDC_BAR_RULER, IDC_BAR_STATUS}) {
                auto* box = qobject_cast<QCheckBox*>(pages[i]->GetDlgItem(id));
                if (!box || !box->isChecked())
                    failures.push_back("page " + std::to_string(i + 1) + " box "
                                       + std::to_string(id) + " not ticked");
            }
            auto* status = pages[i]->GetDlgItem(IDC_BAR_STATUS);
            // Fails when the two sides agree: the status box must be visible on the first four
            // pages and hidden on the embedded one. It still has to be ticked there, as the loop
            // above checked; a missing box was already recorded by that loop.
            if (status && status->isVisible() == (pages[i] == &sheet.pageEmbedded))
                failures.push_back("status box visibility on page " + std::to_string(i + 1));
        }
        sheet.SetActivePage(0);
        QApplication::processEvents();
        const QImage unitsPage = sheet.pageUnits.GetSafeHwnd()->grab().toImage();
        if (unitsPage.pixel(1, 1) != qRgb(0xFF, 0xD0, 0xB0))
            failures.push_back("the units page is not painted in the skin colour");
        // Every tab shows whole: none hides behind scroll arrows.
        const QTabBar* bar = sheet.GetTabControl()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (!bar->rect().contains(bar->tabRect(i)))
                failures.push_back("tab " + bar->tabText(i).toStdString() + " is cut off");
        auto* picas = qobject_cast<QRadioButton*>(sheet.pageUnits.GetDlgItem(IDC_UNITS_FIRST + 3));
        if (!picas) {
            failures.push_back("no picas button");
        } else {
            // The button at offset 3 from the first unit is the one that must leave m_nUnits at 3.
            picas->click();
        }
        sheet.GetSafeHwnd()->grab().save(ArtifactPath("richtext-options-sheet.png"));
        // Reached even when a check failed or the picas button is missing: without it the sheet
        // would stay open and DoModal would not return.
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    DialogSkinManager::Release();
    // A callback that never ran would leave the failure list empty too, so the run itself is
    // checked.
    EXPECT_TRUE(ran);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
    // At once: measurements are in picas.
    EXPECT_EQ(theEditorState().m_nUnits, 3);
    // 1440 twips are one inch, and an inch is 6 picas.
    EXPECT_EQ(FormatMeasurement(1440, 2), "6 pi");
    // And after a restart.
    app->SaveEditorOptions();
    // Cleared between saving and loading, so the 3 expected next can only come from what was
    // stored, not from memory.
    theEditorState().m_nUnits = 0;
    app->LoadEditorOptions();
    EXPECT_EQ(theEditorState().m_nUnits, 3);
}

TEST_F(EditorWindow, EditorShowsAFormattedDocument)
{
    CWordPadDoc* doc = static_cast<CWordPadDoc*>(
        app->tmpl->OpenDocumentFile(testsupport::FixturePath("rtf/formats-lists-tabs.rtf"), TRUE));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nDocType, DocTypeRtf);
    QWidget* frame = doc->GetView()->GetParentFrame()->GetSafeHwnd();
    frame->resize(900, 500);
    frame->show();
    QElapsedTimer waited;
    waited.start();
    // The window handle exists only after show(), and exposure arrives as an event, so events are
    // pumped for up to 5 seconds before positions and pixels are read.
    while (!frame->windowHandle()->isExposed() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(frame->windowHandle()->isExposed());
    QTextEdit* edit = doc->GetView()->GetTextEdit();
    EXPECT_TRUE(edit->toPlainText().startsWith("Heading\nLeft\tright\titalic"));
    // A paragraph without indent starts 15 pixels into the view, 5 below its top.
    const QRect last = edit->cursorRect(QTextCursor(edit->document()->lastBlock()));
    // cursorRect is in viewport coordinates; mapping to the edit adds the viewport's own offset,
    // which is why the upper bound below allows for the frame width.
    const QPoint inView = edit->viewport()->mapTo(edit, last.topLeft());
    EXPECT_GE(inView.x(), 15);
    EXPECT_LE(inView.x(), 15 + edit->frameWidth() + 1);
    const QRect first = edit->cursorRect(QTextCursor(edit->document()->firstBlock()));
    EXPECT_GE(edit->viewport()->mapTo(edit, QPoint(0, first.top())).y(), 5);
    const QImage shot = frame->grab().toImage();
    shot.save(ArtifactPath("richtext-editor.png"));
    // The heading is dark red on the paper colour: some pixel of it is red-dominant.
    bool red = false;
    // Searches only the top third, where the heading is, and stops at the first hit. A dark red
    // such as (128, 0, 0) passes; a grey such as (208, 208, 208) fails on green and blue.
    for (int y = 0; y < shot.height() / 3 && !red; ++y)
        for (int x = 0; x < shot.width() && !red; ++x) {
            const QColor c = shot.pixelColor(x, y);
            red = c.red() > 120 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(red);
}

// Each case queues its callback before the command opens the modal dialog, then compares the
// command's result, the texts seen and the open documents. The cancel case must come first: it
// expects no documents, while the second leaves one open.
TEST_F(EditorWindow, NewDocumentDialogGivesTheChosenTypeAndCancelOpensNothing)
{
    struct Row
    {
        int pick; // the row double-clicked, else Escape
        BOOL handled;
        int type;
    };
    for (const Row row : {Row{-1, FALSE, -1}, Row{1, TRUE, DocTypeRtf}}) {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr;
            // Returning here leaves the texts empty, so the comparison after the command fails;
            // the 5-second timer then closes whatever dialog is open.
            if (!list)
                return;
            shown << dialog->windowTitle();
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            if (row.pick < 0) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            dialog->grab().save(ArtifactPath("richtext-new-document.png"));
            // visualItemRect is in viewport coordinates, so the clicks go to the viewport rather
            // than to the list itself.
            const QPoint at = list->visualItemRect(list->item(row.pick)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        });
        // Keeps a dialog that was not answered from blocking the test for good. It captures
        // nothing because it can fire after this pass of the loop has ended.
        QTimer::singleShot(5000, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        EXPECT_EQ(app->OnCmdMsg(ID_FILE_NEW_CHOOSE, CN_COMMAND, nullptr), row.handled);
        // The window title comes first, then the rows in order, so list row 1, the one
        // double-clicked, is "Rich Text Document" and must give DocTypeRtf.
        EXPECT_EQ(shown, (QStringList{"New", "Word 6 Document", "Rich Text Document",
                                       "Text Document"}));
        const auto docs = app->tmpl->GetDocuments();
        if (row.type < 0) {
            EXPECT_TRUE(docs.isEmpty());
        } else {
            ASSERT_EQ(docs.size(), 1);
            EXPECT_EQ(static_cast<CWordPadDoc*>(docs.first())->m_nDocType, row.type);
        }
    }
}

} // namespace
