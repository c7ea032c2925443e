// A message box of the program while one of its windows stays on top (a recorder's control
// window): under a window manager the box stands above that window, whether the top-most window
// or another one is active, so that the user sees it; so does one of the program's own modal
// dialogs (the recorder's notice that there is no sound input). A box whose asker gives no
// caption is titled with the program's name, a question as a notice.

#include "platform/base/Ask.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/Prompts.h"
#include "tests/common/EventSync.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The managed windows from the bottom of the stack to its top, as the window manager keeps them.
std::vector<unsigned long> Stacking()
{
    std::vector<unsigned long> list;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return list;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d),
                           XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == 0 &&
        data) {
        const auto* w = reinterpret_cast<unsigned long*>(data);
        list.assign(w, w + count);
    }
    if (data)
        XFree(data);
    XCloseDisplay(d);
    return list;
}

int StackIndex(const QWidget* w)
{
    const auto list = Stacking();
    const auto it = std::find(list.begin(), list.end(), w->winId());
    return it == list.end() ? -1 : int(it - list.begin());
}

struct Case
{
    const char* name;
    bool topMostActive;
    bool programDialog; // one of the program's own modal dialogs instead of a message box
};

class PromptOverTopMost : public testing::TestWithParam<Case>
{
};

TEST_P(PromptOverTopMost, TheMessageBoxStandsAboveTheTopMostWindow)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    SetPromptAnswerer(AnswerWithDialogs);
    QWidget frame;
    frame.setWindowTitle("Capture window");
    frame.setGeometry(0, 0, 1200, 800);
    frame.show();
    QWidget recorder;
    recorder.setWindowTitle("Quorvex Recorder");
    recorder.setWindowFlag(Qt::WindowStaysOnTopHint);
    recorder.setGeometry(300, 200, 640, 420);
    recorder.show();
    QWidget& active = GetParam().topMostActive ? recorder : frame;
    active.activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return active.isActiveWindow() && StackIndex(&recorder) >= 0; }));

    int boxIndex = -1, recorderIndex = -1;
    testsupport::OnNextModal(
        [&](QDialog* box) {
            // The window manager lists a new window before it has placed it in its layer: on a
            // busy machine the first listing can still show it under the top-most window.
            QTest::qWaitFor([&] {
                boxIndex = StackIndex(box);
                recorderIndex = StackIndex(&recorder);
                return boxIndex >= 0 && boxIndex > recorderIndex;
            });
            testsupport::SyncWithX("the box painted before the picture is taken");
            box->screen()->grabWindow(0).save(testsupport::ArtifactPath(
                QString("prompt-over-top-most-%1.png").arg(GetParam().name)));
        },
        10000);
    if (GetParam().programDialog) {
        CDialog dlg;
        dlg.DoModal();
    } else {
        AfxMessageBox("Failed to initialize the recorder.", MB_OK | MB_ICONERROR);
    }
    SetPromptAnswerer({});
    EXPECT_GE(boxIndex, 0) << "the box was never managed";
    EXPECT_GT(boxIndex, recorderIndex) << "the box opened under the top-most window";
}

INSTANTIATE_TEST_SUITE_P(Prompts, PromptOverTopMost,
                         testing::Values(Case{"AnotherWindowActive", false, false},
                                         Case{"TopMostActive", true, false},
                                         Case{"ADialogWhileAnotherWindowIsActive", false, true},
                                         Case{"ADialogWhileTheTopMostIsActive", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no window active (a wizard has just closed), a box does not take a screen note's pad for
// its window: a pad is a frameless top-most picture in a corner of the screen, and the box came up
// squeezed into that corner over the note. It belongs to the program's main window when that
// shows, else it stands free in the middle of the screen.
TEST(PromptOwner, WithNoWindowActiveABoxOpensAwayFromAScreenNotesPad)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    SetPromptAnswerer(AnswerWithDialogs);
    QWidget pad(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    pad.setAttribute(Qt::WA_ShowWithoutActivating);
    pad.setGeometry(0, 0, 135, 95);
    pad.setStyleSheet("background: blue");
    pad.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return StackIndex(&pad) >= 0; }));
    // The window manager has managed the pad; what it told this program before has been heard.
    testsupport::SyncWithX();
    ASSERT_EQ(QApplication::activeWindow(), nullptr) << "the pad took the focus";

    QRect box;
    QWidget* owner = &pad;
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            QTest::qWaitFor([&] { return StackIndex(dialog) >= 0; });
            // Managed and placed: the place the window manager gave it has been heard.
            testsupport::SyncWithX();
            box = dialog->frameGeometry();
            owner = dialog->parentWidget();
            dialog->screen()->grabWindow(0).save(
                testsupport::ArtifactPath("prompt-with-a-screen-note-and-no-active-window.png"));
        },
        10000);
    AskMessage("Batch processing is done.\n3 of 3 files written to /tmp/out.", MB_ICONINFORMATION);
    SetPromptAnswerer({});
    EXPECT_NE(owner, &pad) << "the box belongs to the note's pad";
    ASSERT_FALSE(box.isEmpty()) << "no box was shown";
    EXPECT_FALSE(box.intersects(pad.geometry()))
        << "the box opened over the note at " << box.x() << "," << box.y();
}

TEST(PromptTitles, ABoxWithoutACaptionIsTitledWithTheProgramsName)
{
    SetPromptAnswerer(AnswerWithDialogs);
    const struct
    {
        const char* name;
        std::function<void()> ask;
    } cases[] = {
        {"notice", [] { AskMessage("The recording was saved.", MB_OK | MB_ICONINFORMATION); }},
        {"question", [] { AskYesNo("Are you sure you want to cancel the current video capture?"); }},
    };
    for (const auto& c : cases) {
        QString title;
        testsupport::OnNextModal([&](QDialog* box) { title = box->windowTitle(); }, 10000);
        c.ask();
        EXPECT_EQ(title, "Quorvex") << c.name;
    }
    SetPromptAnswerer({});
}

// A save dialog shows the type it will write: the one of the name it offers, else of its
// default suffix, not the first of its list.
TEST(PromptFileTypes, ASaveDialogShowsTheTypeOfTheFileItWrites)
{
    SetPromptAnswerer(AnswerWithDialogs);
    const QString filter = "Rich Text Format (*.rtf)|*.rtf|Text Documents (*.txt)|*.txt|"
                           "All Documents (*.*)|*.*||";
    const struct
    {
        const char* start;
        const char* defaultExt;
        const char* shown;
    } cases[] = {
        {"", "txt", "Text Documents (*.txt) (*.txt)"},
        {"", "rtf", "Rich Text Format (*.rtf) (*.rtf)"},
        {"letter.TXT", "rtf", "Text Documents (*.txt) (*.txt)"},
        {"", "odt", "Rich Text Format (*.rtf) (*.rtf)"},
    };
    for (const auto& c : cases) {
        QString shown;
        testsupport::OnNextModal(
            [&](QDialog* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                ASSERT_NE(files, nullptr);
                shown = files->selectedNameFilter();
                if (QString(c.defaultExt) == "txt")
                    dialog->grab().save(testsupport::ArtifactPath("save-as-text-dialog.png"));
            },
            10000);
        QString path = c.start;
        EXPECT_FALSE(AfxPromptFileName(FALSE, path, "Save As", OFN_OVERWRITEPROMPT, filter, c.defaultExt));
        EXPECT_EQ(shown.toStdString(), c.shown) << c.start << " " << c.defaultExt;
    }
    SetPromptAnswerer({});
}

} // namespace
