// Screen notes made through the program: the capture window's Screenpad commands (new notes,
// open, save, close and refresh layouts), a capture profile with the screen-note output, and the
// image editor's Screen Note command.

#include "tests/app/AppFixture.h"
#include "notes/ScreenNotes.h"
#include "capture/CCapture.h"
#include "capture/CImageCapture.h"
#include "capture/InputOptions.h"
#include "capture/CaptureManager.h"
#include "options/CCursorOptions.h"
#include "options/CaptureResult.h"
#include "app/Ids.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "notes/CWndScreenPad.h"
#include "captor/Ids.h"
#include "notes/NoteDialogs.h"
#include "notes/ScreenNoteList.h"
#include "notes/ScreenNoteCommands.h"
#include "platform/base/QuorvexPaths.h"
#include "drawing/CImageBoxObj.h"
#include "editor/CPainterCommands.h"
#include "platform/framework/CDocument.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "outputs/CImageFile.h"
#include "outputs/COutput.h"
#include "outputs/COutputs.h"
#include "outputs/Ids.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "richtext/CMainFrame.h"
#include "richtext/CToolbarOutput.h"
#include "richtext/CWordPadDoc.h"
#include "richtext/CWordPadView.h"
#include "richtext/Ids.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

using namespace captor_ids;
// The image editor's Screen Note command.
constexpr UINT ID_SCREEN_NOTE_EDITOR = 32306;
using testsupport::TempPath;

namespace {

QString MakePicture(const QString& name)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(qRgb(200, 120, 40));
    const QString path = TempPath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QString TextOf(const ScreenNoteItem* note)
{
    auto* text = dynamic_cast<CTextObj*>(note->NoteObj.get());
    return text ? text->GetTextStyle()->Text : QString();
}

QString ImageOf(const ScreenNoteItem* note)
{
    auto* box = dynamic_cast<CImageBoxObj*>(note->NoteObj.get());
    return box && box->GetStampProperties() ? box->GetStampProperties()->m_strExternalFile : QString();
}

// A profile that captures the rectangle without asking, into the folder, not shown in the editor.
void FixedRegion(CImageCapture& region, const QRect& where, const QString& folder)
{
    region.Input = ImageInput::Region;
    region.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    region.bEnablePreviewWindow = 0;
    CRegionOptions* options = region.GetRegionOptions();
    options->SelectionMethod = 2;
    options->UseStartPosition = 1;
    options->StartX = where.x();
    options->StartY = where.y();
    options->Width = where.width();
    options->Height = where.height();
    auto* file = new CImageFile;
    file->m_NameTemplate.FileNamingMethod = 2;
    file->m_NameTemplate.Directory = folder;
    region.Outputs->AddResult(file);
}

class ScreenNotesFromProgram : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override { Start({"-s"}); }
    bool Run(UINT id) { return app->OnCmdMsg(id, CN_COMMAND, nullptr); }
    ScreenNoteList* list() { return ScreenNoteList::Instance(); }
};

TEST_F(ScreenNotesFromProgram, NewTextNoteShowsTheProgramsNameUnderThePointerAndOpensItsWindow)
{
    QCursor::setPos(210, 170);
    ASSERT_TRUE(apptest::WaitUntil([] { return QCursor::pos() == QPoint(210, 170); }));
    ASSERT_TRUE(Run(ID_NEW_TEXT_NOTE));
    ASSERT_EQ(list()->GetCount(), 1);
    EXPECT_EQ(TextOf(list()->GetAt(0)), "Quorvex");
    EXPECT_EQ(list()->GetAt(0)->Pad->GetSafeHwnd()->pos(), QPoint(210, 170));
    ASSERT_NE(list()->GetEditor(), nullptr);
    EXPECT_FALSE(list()->GetEditor()->IsImageWindow());
    EXPECT_TRUE(list()->GetEditor()->GetSafeHwnd()->isVisible());
    // The rich-text editor's entry makes a note of its text the same way.
    ScreenNoteItem* note = NewTextNoteFromText("from the editor");
    ASSERT_TRUE(note);
    EXPECT_EQ(TextOf(note), "from the editor");
    EXPECT_EQ(NewTextNoteFromText(""), nullptr);
}

TEST_F(ScreenNotesFromProgram, OpenLayoutTellsLayoutsTextsAndPicturesBySuffix)
{
    // A layout of one note, saved through the program under an upper-case suffix.
    const QString picture = MakePicture("a.splash.png");
    QStringList chosen;
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        if (r.kind == PromptRequest::ImageFile || r.kind == PromptRequest::OpenFile ||
            r.kind == PromptRequest::SaveFile) {
            PromptAnswer a = testsupport::ChooseFile(chosen.takeFirst());
            return a;
        }
        return SafeAnswer(r);
    });
    chosen << picture;
    ASSERT_TRUE(Run(ID_NEW_IMAGE_NOTE));
    ASSERT_EQ(list()->GetCount(), 1);
    EXPECT_EQ(ImageOf(list()->GetAt(0)), picture);
    EXPECT_TRUE(list()->GetEditor()->IsImageWindow());
    list()->GetAt(0)->Pad->GetSafeHwnd()->move(300, 200);

    const QString layout = TempPath("A.SPL");
    chosen << layout;
    ASSERT_TRUE(Run(ID_SAVE_LAYOUT));
    const auto saves = prompts.Of(PromptRequest::SaveFile);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].filter, "ScreenPad Layout File(*.spl)|*.spl||");
    EXPECT_EQ(saves[0].defaultExt, "spl");
    EXPECT_TRUE(saves[0].flags & OFN_OVERWRITEPROMPT) << "saving over a layout does not ask";
    ASSERT_TRUE(QFile::exists(layout));

    ASSERT_TRUE(Run(ID_CLOSE_LAYOUT));
    EXPECT_EQ(list()->GetCount(), 0);

    // "A.SPL" is a layout; "a.splash.png" a picture; ".txt" lines joined.
    QFile text(TempPath("lines.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("first line\r\nsecond line\n");
    text.close();
    chosen << layout << picture << text.fileName();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Run(ID_OPEN_LAYOUT));
    ASSERT_EQ(list()->GetCount(), 3);
    EXPECT_EQ(list()->GetAt(0)->Pad->GetSafeHwnd()->pos(), QPoint(300, 200));
    EXPECT_EQ(ImageOf(list()->GetAt(0)), picture);
    EXPECT_EQ(ImageOf(list()->GetAt(1)), picture);
    EXPECT_EQ(TextOf(list()->GetAt(2)), "first linesecond line");
    EXPECT_TRUE(prompts.Of(PromptRequest::MessageBox).empty());

    // What opens nothing is said with its path.
    const QString bad = TempPath("empty.txt");
    QFile(bad).open(QIODevice::WriteOnly);
    const QString notPicture = TempPath("words.png");
    QFile words(notPicture);
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write("plain words");
    words.close();
    chosen << bad << notPicture;
    Run(ID_OPEN_LAYOUT);
    Run(ID_OPEN_LAYOUT);
    const auto messages = prompts.Of(PromptRequest::MessageBox);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "failed to open " + bad);
    EXPECT_EQ(messages[1].text, "failed to open " + notPicture);
    EXPECT_EQ(list()->GetCount(), 3);

    // Refresh shows a pad whose window was closed again, at the corner.
    list()->GetAt(1)->Pad->SendMessage(WM_CLOSE);
    ASSERT_FALSE(list()->GetAt(1)->HasWindow());
    ASSERT_TRUE(Run(ID_REFRESH_LAYOUT));
    EXPECT_TRUE(list()->GetAt(1)->HasWindow());
    EXPECT_EQ(list()->GetAt(1)->Pad->GetSafeHwnd()->pos(), QPoint(0, 0));
}

// The notes on the screen when the program ends come back in their places at its next start,
// without a layout saved by hand; closed before the end, none come back.
TEST_F(ScreenNotesFromProgram, NotesOnTheScreenAtExitComeBackAtTheNextStart)
{
    const QString picture = MakePicture("kept.png");
    ASSERT_TRUE(list()->NewImageNote(picture));
    ASSERT_TRUE(NewTextNoteFromText("kept words"));
    list()->GetAt(0)->Pad->GetSafeHwnd()->move(260, 140);
    list()->GetAt(1)->Pad->GetSafeHwnd()->move(30, 420);
    Shutdown();
    EXPECT_EQ(list()->GetCount(), 0);

    Start({"-s"});
    ASSERT_EQ(list()->GetCount(), 2);
    EXPECT_EQ(ImageOf(list()->GetAt(0)), picture);
    EXPECT_EQ(list()->GetAt(0)->Pad->GetSafeHwnd()->pos(), QPoint(260, 140));
    EXPECT_EQ(TextOf(list()->GetAt(1)), "kept words");
    EXPECT_EQ(list()->GetAt(1)->Pad->GetSafeHwnd()->pos(), QPoint(30, 420));

    ASSERT_TRUE(Run(ID_CLOSE_LAYOUT));
    Shutdown();
    Start({"-s"});
    EXPECT_EQ(list()->GetCount(), 0);
}

// The program started on a layout file ("quorvex layout.spl") opens its notes where the layout
// put them.
TEST_F(ScreenNotesFromProgram, StartedOnALayoutFileItOpensItsNotesInTheirPlaces)
{
    const QString picture = MakePicture("pinned.png");
    ASSERT_TRUE(NewTextNoteFromText("pinned words"));
    ASSERT_TRUE(list()->NewImageNote(picture));
    ASSERT_EQ(list()->GetCount(), 2);
    list()->GetAt(0)->Pad->GetSafeHwnd()->move(40, 50);
    list()->GetAt(1)->Pad->GetSafeHwnd()->move(300, 200);
    const QString layout = TempPath("layout.spl");
    ASSERT_TRUE(list()->SaveLayoutFile(layout));
    ASSERT_TRUE(Run(ID_CLOSE_LAYOUT));
    Shutdown();

    BOOL started = FALSE;
    Start({layout}, &started);
    ASSERT_TRUE(started) << "the program ended on its layout file";
    ASSERT_EQ(list()->GetCount(), 2);
    EXPECT_EQ(TextOf(list()->GetAt(0)), "pinned words");
    EXPECT_EQ(list()->GetAt(0)->Pad->GetSafeHwnd()->pos(), QPoint(40, 50));
    EXPECT_EQ(ImageOf(list()->GetAt(1)), picture);
    EXPECT_EQ(list()->GetAt(1)->Pad->GetSafeHwnd()->pos(), QPoint(300, 200));
}

// A layout the user opens shows its notes once however often it is opened, and stays in its own
// file: the notes kept for the next start are the run's own. Notes a kept layout already holds
// twice come back once.
TEST_F(ScreenNotesFromProgram, ALayoutOpenedTwiceShowsItsNotesOnceAndIsNotCopiedIntoTheKeptNotes)
{
    const QString picture = MakePicture("shared.png");
    ASSERT_TRUE(list()->NewImageNote(picture));
    ASSERT_TRUE(NewTextNoteFromText("shared words"));
    list()->GetAt(0)->Pad->GetSafeHwnd()->move(40, 50);
    list()->GetAt(1)->Pad->GetSafeHwnd()->move(300, 200);
    const QString shared = TempPath("shared.spl");
    ASSERT_TRUE(list()->SaveLayoutFile(shared));
    ASSERT_TRUE(Run(ID_CLOSE_LAYOUT));

    ASSERT_TRUE(NewTextNoteFromText("my own"));
    list()->GetAt(0)->Pad->GetSafeHwnd()->move(600, 400);
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(ScreenNoteCommands::OpenLayoutFile(shared));
    ASSERT_TRUE(ScreenNoteCommands::OpenLayoutFile(shared));
    ASSERT_EQ(list()->GetCount(), 3);
    EXPECT_EQ(TextOf(list()->GetAt(2)), "shared words");
    EXPECT_EQ(list()->GetAt(2)->Pad->GetSafeHwnd()->pos(), QPoint(300, 200));
    EXPECT_TRUE(prompts.asked.empty());

    const QString kept = quorvex::DataFolder() + "/last-layout.spl";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Shutdown();
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("<Count>\"1\"</Count>")) << "the kept notes grew";
        Start({"-s"});
        ASSERT_EQ(list()->GetCount(), 1);
        EXPECT_EQ(TextOf(list()->GetAt(0)), "my own");
    }

    // Kept notes that hold a note twice, as a layout copied into them before did.
    ASSERT_TRUE(Run(ID_CLOSE_LAYOUT));
    ASSERT_TRUE(list()->NewImageNote(picture));
    ASSERT_TRUE(list()->NewImageNote(picture));
    ASSERT_TRUE(list()->SaveLayoutFile(kept));
    Shutdown();
    Start({"-s"});
    ASSERT_EQ(list()->GetCount(), 1);
    EXPECT_EQ(ImageOf(list()->GetAt(0)), picture);
}

TEST_F(ScreenNotesFromProgram, AProfileWithTheScreenNoteOutputPinsANoteOfItsCaptureWhereItWas)
{
    const QString folder = TempPath("captures");
    QDir().mkpath(folder);
    {
        CImageCapture profile;
        profile.Input = 0; // the whole screen
        profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        profile.bEnablePreviewWindow = 0;
        auto* file = new CImageFile;
        file->m_NameTemplate.FileNamingMethod = 2;
        file->m_NameTemplate.Directory = folder;
        profile.Outputs->AddResult(file);
        profile.Outputs->AddResult(new COutput(OutputKind::ScreenNote));
        ASSERT_TRUE(SaveCaptureProfileFile(TempPath("note.qvp"), &profile));
    }
    std::unique_ptr<CCapture> profile = LoadCaptureProfileFile(TempPath("note.qvp"));
    ASSERT_TRUE(profile);
    testsupport::AnswerPrompts prompts;
    if (!GetCaptureManager())
        LoadOneClickCaptures();
    ASSERT_TRUE(GetCaptureManager());
    GetCaptureManager()->RunCapture(profile.get(), nullptr);
    ASSERT_TRUE(apptest::WaitUntil([&] { return list()->GetCount() == 1; }));
    const QStringList written = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const ScreenNoteItem* note = list()->GetAt(0);
    EXPECT_EQ(note->IsImageNote, 1);
    // The note shows a file of the capture: the whole screen.
    EXPECT_EQ(QImage(ImageOf(note)).size(), QImage(folder + "/" + written.first()).size())
        << ImageOf(note).toStdString();
    EXPECT_EQ(QImage(ImageOf(note)).size(), QSize(1920, 1080));
    ASSERT_TRUE(note->HasWindow());
    EXPECT_TRUE(note->Pad->GetSafeHwnd()->isVisible());
    EXPECT_EQ(note->Pad->GetSafeHwnd()->pos(), QPoint(0, 0)) << "where the screen was";
    EXPECT_TRUE(prompts.Of(PromptRequest::MessageBox).empty());

    // A region of the screen is pinned where it was captured.
    CImageCapture region;
    FixedRegion(region, QRect(300, 200, 160, 90), folder);
    region.Outputs->AddResult(new COutput(OutputKind::ScreenNote));
    GetCaptureManager()->RunCapture(&region, nullptr);
    ASSERT_TRUE(apptest::WaitUntil([&] { return list()->GetCount() == 2; }));
    const ScreenNoteItem* pinned = list()->GetAt(1);
    EXPECT_EQ(QImage(ImageOf(pinned)).size(), QSize(160, 90));
    ASSERT_TRUE(pinned->HasWindow());
    EXPECT_EQ(pinned->Pad->GetSafeHwnd()->pos(), QPoint(300, 200));
}

// 1-Click Region runs the one-click image profile's outputs: its Note output pins the region
// where it was captured.
TEST_F(ScreenNotesFromProgram, OneClickRegionRunsTheOneClickProfilesNoteOutput)
{
    testsupport::AnswerPrompts prompts;
    app->RunStartCommand(app_ids::ID_NEW_PROFILE);
    auto* frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
    ASSERT_NE(frame, nullptr);
    CCaptorView* view = frame->GetCaptorView();
    ASSERT_NE(view, nullptr);
    CImageCapture* oneClick = GetOneClickImageCapture();
    ASSERT_NE(oneClick, nullptr);
    oneClick->CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    oneClick->bEnablePreviewWindow = 0;
    CRegionOptions* options = oneClick->GetRegionOptions();
    options->SelectionMethod = 2;
    options->UseStartPosition = 1;
    options->StartX = 420;
    options->StartY = 260;
    options->Width = 120;
    options->Height = 70;
    const QString folder = TempPath("one-click");
    QDir().mkpath(folder);
    auto* file = new CImageFile;
    file->m_NameTemplate.FileNamingMethod = 2;
    file->m_NameTemplate.Directory = folder;
    oneClick->Outputs->ClearResults();
    oneClick->Outputs->AddResult(file);
    oneClick->Outputs->AddResult(new COutput(OutputKind::ScreenNote));

    // The region button of the one-click image commands.
    const UINT region = ID_ONECLICK_IMAGE_FIRST + 6;
    ASSERT_EQ(OneClickImageInput(region), ImageInput::Region);
    view->SendMessage(WM_COMMAND, region);
    ASSERT_TRUE(apptest::WaitUntil([&] { return list()->GetCount() == 1; }))
        << QDir(folder).entryList(QDir::Files).join(' ').toStdString();
    const ScreenNoteItem* pinned = list()->GetAt(0);
    EXPECT_EQ(QImage(ImageOf(pinned)).size(), QSize(120, 70));
    ASSERT_TRUE(pinned->HasWindow());
    EXPECT_EQ(pinned->Pad->GetSafeHwnd()->pos(), QPoint(420, 260));
    EXPECT_TRUE(prompts.Of(PromptRequest::MessageBox).empty());
}

// Without a compositing manager a text note's smoothed letters and soft shadow are laid over what
// the screen shows under the note, also after it was placed elsewhere: the screen there is the
// note's picture over that blue, not over a grey box of the window's own.
TEST_F(ScreenNotesFromProgram, ATextNotesEdgesAndShadowAreSmoothOverWhatIsUnderIt)
{
    const QColor blue(20, 60, 230);
    QWidget under(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    QPalette palette = under.palette();
    palette.setColor(QPalette::Window, blue);
    under.setPalette(palette);
    under.setAutoFillBackground(true);
    under.setGeometry(0, 0, 900, 700);
    under.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&under));

    ScreenNoteItem* note = list()->NewTextNoteFromText("Smooth note");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->HasWindow());
    note->PlaceAt(QPoint(150, 120));
    QWidget* pad = note->Pad->GetSafeHwnd();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pad));
    ASSERT_EQ(pad->pos(), QPoint(150, 120));
    const QImage picture = note->Pad->GetPicture().convertToFormat(QImage::Format_ARGB32);
    QImage expected(picture.size(), QImage::Format_RGB32);
    expected.fill(blue);
    QPainter(&expected).drawImage(0, 0, picture);
    int partly = 0, worst = 0;
    // The server draws what the pad painted once the paint reached it.
    const bool smooth = apptest::WaitUntil([&] {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 150, 120, picture.width(),
                                                                        picture.height()).toImage();
        partly = worst = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int alpha = qAlpha(picture.pixel(x, y));
                if (alpha == 0)
                    continue;
                partly += alpha < 255;
                const QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        return worst <= 2;
    });
    // The note and the blue around it, as the user sees them, also when they are wrong.
    QGuiApplication::primaryScreen()->grabWindow(0, 100, 80, picture.width() + 100, picture.height() + 80)
        .save(testsupport::ArtifactPath("screen-note-smooth.png"));
    EXPECT_TRUE(smooth) << "a pixel is " << worst << " levels off the picture laid over the blue under it";
    EXPECT_GT(partly, 50) << "the note has smoothed edges or a soft shadow to show";
}

TEST_F(ScreenNotesFromProgram, TheScreenNoteOutputOfATextCapturePinsItsText)
{
    // What a text profile's file output leaves for the outputs after it.
    QFile text(TempPath("captured.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("captured words");
    text.close();
    CaptureResult result;
    result.Files << text.fileName();
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(COutput(OutputKind::ScreenNote).Output(result), 1);
    ASSERT_EQ(list()->GetCount(), 1);
    EXPECT_EQ(list()->GetAt(0)->IsImageNote, 0);
    EXPECT_EQ(TextOf(list()->GetAt(0)), "captured words");
    // A file that makes no note is said with its path.
    CaptureResult empty;
    empty.Files << TempPath("missing.txt");
    EXPECT_EQ(COutput(OutputKind::ScreenNote).Output(empty), 0);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox)[0].text, "failed to open " + TempPath("missing.txt"));
}

TEST_F(ScreenNotesFromProgram, TheEditorPinsItsPictureFromItsMenuAndItsOutputsNote)
{
    const QString picture = MakePicture("edited.png");
    CDocument* doc = app->OpenImageInPainter(picture);
    ASSERT_NE(doc, nullptr);
    // The program makes notes: the one-click Note is offered.
    EXPECT_TRUE(CPainterCommands::CanSendOneClick(40009));
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(doc->OnCmdMsg(ID_SCREEN_NOTE_EDITOR, CN_COMMAND, nullptr));
    ASSERT_EQ(list()->GetCount(), 1);
    EXPECT_EQ(ImageOf(list()->GetAt(0)), picture);
    EXPECT_TRUE(list()->GetAt(0)->HasWindow());
    EXPECT_TRUE(prompts.asked.empty());
}

// A capture shown in the editor first: the editor's Screen Note pins the picture where it was
// captured, wherever the pointer is.
TEST_F(ScreenNotesFromProgram, TheEditorPinsACapturedPictureWhereItWasCaptured)
{
    CImageCapture region;
    QDir().mkpath(TempPath("captures"));
    FixedRegion(region, QRect(340, 260, 150, 70), TempPath("captures"));
    region.bEnablePreviewWindow = 1;
    testsupport::AnswerPrompts prompts;
    if (!GetCaptureManager())
        LoadOneClickCaptures();
    ASSERT_TRUE(GetCaptureManager());
    const int documents = int(app->PainterTemplate->GetDocuments().size());
    GetCaptureManager()->RunCapture(&region, nullptr);
    ASSERT_TRUE(apptest::WaitUntil(
        [&] { return int(app->PainterTemplate->GetDocuments().size()) == documents + 1; }))
        << "the capture did not open in the editor";
    CDocument* doc = app->PainterTemplate->GetDocuments().last();
    QCursor::setPos(20, 700);
    ASSERT_TRUE(apptest::WaitUntil([] { return QCursor::pos() == QPoint(20, 700); }));
    ASSERT_TRUE(doc->OnCmdMsg(ID_SCREEN_NOTE_EDITOR, CN_COMMAND, nullptr));
    ASSERT_EQ(list()->GetCount(), 1);
    ASSERT_TRUE(list()->GetAt(0)->HasWindow());
    EXPECT_EQ(list()->GetAt(0)->Pad->GetSafeHwnd()->pos(), QPoint(340, 260)) << "not where it was captured";
    EXPECT_EQ(QImage(ImageOf(list()->GetAt(0))).size(), QSize(150, 70));
}

// The text editor's Note outputs: the ribbon's Outputs > Note puts the selected words on a new
// note, the outputs tool bar's note button the whole text when nothing is selected.
TEST_F(ScreenNotesFromProgram, TheTextEditorsNoteButtonsPutItsWordsOnNewNotes)
{
    const QString path = TempPath("for-notes.rtf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi first words\\par second\\par}");
    }
    CDocument* doc = app->WordPadTemplate->OpenDocumentFile(path, TRUE);
    ASSERT_NE(doc, nullptr);
    auto* wordpad = dynamic_cast<CWordPadDoc*>(doc);
    ASSERT_NE(wordpad, nullptr);
    CWordPadView* view = wordpad->GetView();
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<CMainFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    QTextEdit* edit = view->GetTextEdit();
    QTextCursor words(edit->document());
    words.setPosition(0);
    words.setPosition(5, QTextCursor::KeepAnchor);
    edit->setTextCursor(words);

    const auto click = [&](QWidget* button) {
        frame->UpdateCmdUI();
        QCoreApplication::processEvents();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    };
    CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
    ribbon->SetActiveCategory(ribbon->GetCategory(2));
    click(ribbon->FindByID(40009)->GetWidget());
    ASSERT_EQ(list()->GetCount(), 1);
    EXPECT_EQ(TextOf(list()->GetAt(0)), "first");
    EXPECT_TRUE(list()->GetAt(0)->HasWindow());

    frame->SendMessage(WM_COMMAND, richtext_ids::ID_VIEW_STANDARD_TOOLBAR, 0);
    CToolbarOutput* bar = frame->GetOutputBar();
    edit->moveCursor(QTextCursor::End);
    click(bar->widgetForAction(bar->GetButtonAction(richtext_ids::ID_TEXT_TO_NOTE)));
    ASSERT_EQ(list()->GetCount(), 2);
    EXPECT_EQ(TextOf(list()->GetAt(1)), "first words\nsecond");
}

} // namespace
