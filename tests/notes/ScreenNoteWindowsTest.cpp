// Screen notes on a real X server with a window manager: the pad maps undecorated above other
// windows with the picture's shape, is dragged with the mouse, answers its menu and double
// clicks, is translucent only where a compositing manager runs; the editing windows open where
// they were, switch between notes and change the pad at once.

#include "notes/CWndScreenPad.h"
#include "notes/Ids.h"
#include "notes/NoteDialogs.h"
#include "notes/ScreenNoteList.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "platform/registry/AppProfile.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// Xlib last: its macros clash with the names above.
#include "tests/common/XDesktop.h"
#include <X11/extensions/shape.h>

using namespace notes_ids;

namespace {

using testsupport::TempPath;

bool WaitFor(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets the program handle what the server has sent so far, and what that caused.
void Settle()
{
    testsupport::SyncWithX();
}

// Runs the program until a timer started now with the interval given has fired: a timer of the
// program started before with that interval has fired by then (a coarse timer may fire up to 5 %
// late).
void PassTimersOf(int intervalMs)
{
    bool passed = false;
    QTimer::singleShot(intervalMs * 21 / 20 + 1, Qt::PreciseTimer, [&] { passed = true; });
    testsupport::WaitUntil([&] { return passed; }, "a timer of the program's interval to pass");
    Settle();
}

// 200 x 100, the left quarter transparent, the rest blue.
QString MakePicture()
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(qRgba(32, 96, 200, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    const QString path = TempPath("note.png");
    EXPECT_TRUE(image.save(path));
    return path;
}

QImage GrabScreen(const QRect& r)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

void Shot(QWidget* w, const QString& name)
{
    w->grab().save(testsupport::ArtifactPath(name));
}

void ShotScreen(const QRect& r, const QString& name)
{
    GrabScreen(r).save(testsupport::ArtifactPath(name));
}

class NoteWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        appprofile::SetRegistryKey("Quorvex 9");
        appprofile::SetProfileName("Quorvex");
        ScreenPadAlphaMessageShown() = false;
    }
    void TearDown() override
    {
        ScreenNoteList::Release();
        Settle();
    }

    // The pad's X window (the client the window manager frames).
    Window PadWindow(ScreenNoteItem* note) { return Window(note->Pad->GetSafeHwnd()->winId()); }
    void Click(int px, int py, unsigned button, int times = 1)
    {
        x.WarpPointer(px, py);
        for (int i = 0; i < times; ++i) {
            XTestFakeButtonEvent(x.d, button, True, CurrentTime);
            XTestFakeButtonEvent(x.d, button, False, CurrentTime);
            XSync(x.d, False);
        }
    }
    void Drag(QPoint from, QPoint to)
    {
        x.WarpPointer(from.x(), from.y());
        XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
        XSync(x.d, False);
        Settle();
        for (int i = 1; i <= 10; ++i) {
            const QPoint at = from + (to - from) * i / 10;
            x.WarpPointer(at.x(), at.y());
            Settle();
        }
        XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
        XSync(x.d, False);
        Settle();
    }
    static QAbstractButton* Button(CWnd* dlg, int id)
    {
        return qobject_cast<QAbstractButton*>(dlg->GetDlgItem(id));
    }
    static QLineEdit* Edit(CWnd* dlg, int id) { return qobject_cast<QLineEdit*>(dlg->GetDlgItem(id)); }

    ScreenNoteList* list = ScreenNoteList::Instance();
    xtest::Connection x;
    xtest::Desktop desk{x};
};

TEST_F(NoteWindows, APadMapsUndecoratedAboveOthersShapedByItsPictureAndIsDragged)
{
    // A pattern window behind, so that what the pad leaves out shows something known.
    xtest::WindowSpec spec = xtest::Spec(0, 0, 800, 600);
    spec.tag = 0x33;
    const Window behind = x.Create(spec);
    ASSERT_TRUE(WaitFor([&] { return x.MapState(behind) == IsViewable; }));
    int bx = 0, by = 0;
    Window child = 0;
    XTranslateCoordinates(x.d, behind, x.Root(), 0, 0, &bx, &by, &child);
    ScreenNoteItem* note = list->NewImageNote(MakePicture());
    ASSERT_TRUE(note);
    note->NoteObj->GetShadow()->UseShadow = 0;
    note->X = bx + 20;
    note->Y = by + 20;
    ASSERT_TRUE(note->CreatePad());
    QWidget* pad = note->Pad->GetSafeHwnd();
    ASSERT_TRUE(WaitFor([&] { return x.MapState(PadWindow(note)) == IsViewable; }));
    Settle();

    const Atom above = XInternAtom(x.d, "_NET_WM_STATE_ABOVE", False);
    ASSERT_TRUE(WaitFor([&] {
        for (unsigned long a : desk.Property(PadWindow(note), "_NET_WM_STATE", XA_ATOM))
            if (Atom(a) == above)
                return true;
        return false;
    })) << "the pad is not kept above";
    const auto extents = desk.Property(PadWindow(note), "_NET_FRAME_EXTENTS", XA_CARDINAL);
    for (unsigned long e : extents)
        EXPECT_EQ(e, 0u) << "the pad has a frame";

    // The X server's shape of the pad leaves the transparent quarter out.
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(x.d, PadWindow(note), ShapeBounding, &count, &ordering);
    QRegion shape;
    for (int i = 0; i < count; ++i)
        shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    XFree(rects);
    EXPECT_FALSE(shape.contains(QPoint(10, 50)));
    EXPECT_TRUE(shape.contains(QPoint(100, 50)));
    EXPECT_EQ(shape.boundingRect(), QRect(50, 0, 150, 100));

    // On the screen: the pattern through the quarter, the picture beside it.
    const QPoint at = pad->pos();
    EXPECT_EQ(at, QPoint(bx + 20, by + 20));
    const QImage screen = GrabScreen(QRect(at, QSize(200, 100)));
    EXPECT_EQ(screen.pixel(10, 50) & 0xFFFFFF,
              xtest::Pattern(at.x() + 10 - bx, at.y() + 50 - by, 0x33) & 0xFFFFFF);
    EXPECT_EQ(screen.pixel(100, 50) & 0xFFFFFF, qRgb(32, 96, 200) & 0xFFFFFF);
    ShotScreen(QRect(at - QPoint(20, 20), QSize(260, 140)), "screen-note-pad.png");

    // Dragged by its picture to (300, 200).
    Drag(at + QPoint(120, 50), QPoint(300 + 120, 200 + 50));
    EXPECT_TRUE(WaitFor([&] { return pad->pos() == QPoint(300, 200); })) << pad->pos().x() << "," << pad->pos().y();
    XDestroyWindow(x.d, behind);
}

TEST_F(NoteWindows, ThePadMenuListsItsCommandsInOrderAndClicksCloseAndHideIt)
{
    ScreenNoteItem* first = list->NewImageNote(MakePicture());
    ScreenNoteItem* second = list->NewImageNote(MakePicture());
    ASSERT_TRUE(first && second);
    second->Pad->GetSafeHwnd()->move(400, 300);
    ASSERT_TRUE(WaitFor([&] { return x.MapState(PadWindow(first)) == IsViewable; }));
    Settle();

    // A right click opens the menu once the time for a second click has passed.
    QStringList entries;
    QElapsedTimer sinceClose;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // The menu runs its own loop: one still open long after its Close was clicked is shut,
        // so that the test fails below instead of waiting for ever.
        if (!entries.isEmpty()) {
            if (sinceClose.isValid() && sinceClose.elapsed() > 5000)
                menu->close();
            return;
        }
        // A click reaches the menu only once the server shows it.
        if (!menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        for (QAction* a : menu->actions())
            entries << (a->isSeparator() ? QString("-") : a->text());
        menu->grab().save(testsupport::ArtifactPath("screen-note-pad-menu.png"));
        // "&Close" as a user picks it.
        for (QAction* a : menu->actions())
            if (a->text() == "&Close") {
                const QPoint c = menu->mapToGlobal(menu->actionGeometry(a).center());
                Click(c.x(), c.y(), 1);
            }
        sinceClose.start();
    });
    watch.start();
    const QPoint inside = first->Pad->GetSafeHwnd()->pos() + QPoint(120, 50);
    Click(inside.x(), inside.y(), 3);
    ASSERT_TRUE(WaitFor([&] { return list->GetCount() == 1; }));
    watch.stop();
    EXPECT_EQ(entries, QStringList({"Edit...", "New Text Note...", "New Image Note...", "C&lone",
                                    "Sa&ve", "&Close", "-", "Open Layout...", "&Save Layout...",
                                    "Close Layout", "Re&fresh Layout"}));
    EXPECT_EQ(list->GetAt(0), second);

    // A right double click takes the pad off the screen; the note stays until a refresh.
    const QPoint at = second->Pad->GetSafeHwnd()->pos() + QPoint(120, 50);
    Click(at.x(), at.y(), 3, 2);
    ASSERT_TRUE(WaitFor([&] { return !second->HasWindow(); }));
    // The menu waits for a second click: once its wait has passed, no menu opened.
    Settle();
    PassTimersOf(CWndScreenPad::MenuDelayMs());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a double click also opened the menu";
    EXPECT_EQ(list->GetCount(), 1);
    second->Pad->SendMessage(WM_COMMAND, ID_REFRESH_LAYOUT);
    // The refresh is the application's; without one the list refreshes itself here.
    list->RefreshAll();
    ASSERT_TRUE(WaitFor([&] { return second->HasWindow(); }));
    EXPECT_EQ(second->Pad->GetSafeHwnd()->pos(), QPoint(0, 0));

    // A left double click opens the editing window.
    ASSERT_TRUE(WaitFor([&] { return x.MapState(PadWindow(second)) == IsViewable; }));
    Settle();
    Click(120, 50, 1, 2);
    ASSERT_TRUE(WaitFor([&] { return list->GetEditor() && list->GetEditor()->GetSafeHwnd() &&
                                     list->GetEditor()->GetSafeHwnd()->isVisible(); }));
    EXPECT_EQ(list->GetEditor()->GetNote(), second);

    // Close Layout from the menu's command closes every note.
    list->NewImageNote(MakePicture());
    second->Pad->SendMessage(WM_COMMAND, ID_CLOSE_LAYOUT);
    ASSERT_TRUE(WaitFor([&] { return list->GetCount() == 0; }));
    EXPECT_EQ(list->GetEditor(), nullptr) << "closing the edited note leaves its window";
}

TEST_F(NoteWindows, WithoutACompositorTranslucentPadsStayOpaqueAndSaySoOnce)
{
    testsupport::AnswerPrompts prompts;
    ScreenNoteItem* note = list->NewImageNote(MakePicture());
    ASSERT_TRUE(note);
    note->UseAlpha = 1;
    note->Alpha = 50;
    for (int i = 0; i < 3; ++i)
        note->Refresh();
    const auto messages = prompts.Of(PromptRequest::MessageBox);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains("No compositing manager is running.")) << messages[0].text.toStdString();
    EXPECT_EQ(note->Pad->GetSafeHwnd()->windowOpacity(), 1.0);
    EXPECT_TRUE(desk.Property(PadWindow(note), "_NET_WM_WINDOW_OPACITY", XA_CARDINAL).empty());
}

TEST_F(NoteWindows, WithACompositorAlphaFiftyIsOpacity127OutOf255AndAHundredIsNone)
{
    QProcess compositor;
    compositor.start("xcompmgr", {});
    ASSERT_TRUE(compositor.waitForStarted());
    const Atom cm = XInternAtom(x.d, "_NET_WM_CM_S0", False);
    ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(x.d, cm) != 0; }));

    testsupport::AnswerPrompts prompts;
    ScreenNoteItem* note = list->NewImageNote(MakePicture());
    ASSERT_TRUE(note);
    note->UseAlpha = 1;
    note->Alpha = 50;
    note->Refresh();
    const unsigned long expected = (unsigned long)(127.0 / 255.0 * 0xFFFFFFFFu + 0.5);
    ASSERT_TRUE(WaitFor([&] {
        const auto v = desk.Property(PadWindow(note), "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
        return v.size() == 1 && v[0] == expected;
    }));
    note->Alpha = 100;
    note->Refresh();
    Settle();
    EXPECT_TRUE(desk.Property(PadWindow(note), "_NET_WM_WINDOW_OPACITY", XA_CARDINAL).empty());
    EXPECT_TRUE(prompts.asked.empty());
    compositor.terminate();
    compositor.waitForFinished();
}

TEST_F(NoteWindows, TheImageNoteWindowOpensWhereItWasAndEditsThePadAtOnce)
{
    ScreenNoteItem* note = list->NewImageNote(MakePicture());
    ASSERT_TRUE(note);
    note->Show();
    CDlgNoteBase* dlg = list->GetEditor();
    ASSERT_TRUE(dlg && dlg->IsImageWindow());
    QWidget* w = dlg->GetSafeHwnd();
    EXPECT_EQ(w->windowTitle(), "Image Note");
    // No place stored yet: its corner at the screen's centre.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w->pos(), QPoint(screen.width() / 2, screen.height() / 2));
    Settle();
    Shot(w, "screen-note-image-window.png");

    // "Use shadow" off, then the rotation slider to 90: the pad turns at once.
    Button(dlg, IDC_NOTE_USE_SHADOW)->click();
    auto* slider = qobject_cast<QSlider*>(dlg->GetDlgItem(IDC_NOTE_ROTATION_SLIDER));
    ASSERT_TRUE(slider);
    slider->setValue(90);
    ASSERT_TRUE(WaitFor([&] { return note->HasWindow() && note->Pad->GetSafeHwnd()->size() == QSize(100, 200); }));
    EXPECT_EQ(note->Rotation, 90);
    Button(dlg, IDC_NOTE_ROTATE_180)->click();
    EXPECT_EQ(Edit(dlg, IDC_NOTE_ROTATION_EDIT)->text(), "180");
    ASSERT_TRUE(WaitFor([&] { return note->HasWindow() && note->Pad->GetSafeHwnd()->size() == QSize(200, 100); }));

    // Moved and closed, the next window opens there.
    w->move(120, 140);
    Settle();
    const QPoint moved = w->pos();
    list->CloseEditor();
    note->Show();
    EXPECT_EQ(list->GetEditor()->GetSafeHwnd()->pos(), moved);

    // A place no monitor shows is moved onto the nearest one.
    list->CloseEditor();
    appprofile::WriteProfileInt("NoteDlg", "Width", 5000);
    appprofile::WriteProfileInt("NoteDlg", "Height", 3000);
    note->Show();
    EXPECT_TRUE(screen.contains(list->GetEditor()->GetSafeHwnd()->frameGeometry().topLeft()));
}

// The editing window stands above the note it edits, where the note lies under it, and stays
// above the pad that each change makes anew.
TEST_F(NoteWindows, TheEditingWindowStandsAboveItsNote)
{
    ScreenNoteItem* note = list->NewImageNote(MakePicture());
    ASSERT_TRUE(note);
    note->Show();
    CDlgNoteBase* dlg = list->GetEditor();
    ASSERT_TRUE(dlg);
    QWidget* w = dlg->GetSafeHwnd();
    ASSERT_TRUE(WaitFor([&] { return x.MapState(Window(w->winId())) == IsViewable; }));
    note->Pad->GetSafeHwnd()->move(w->pos());
    note->Pad->GetSafeHwnd()->raise();
    const auto editorAbovePad = [&] {
        if (!note->HasWindow())
            return false;
        const auto order = desk.Property(x.Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
        const auto editor = std::find(order.begin(), order.end(), w->winId());
        const auto pad = std::find(order.begin(), order.end(), PadWindow(note));
        return editor != order.end() && pad != order.end() && editor > pad;
    };
    note->Show();
    EXPECT_TRUE(WaitFor(editorAbovePad)) << "the pad hides its editing window";
    Button(dlg, IDC_NOTE_ROTATE_180)->click();
    ASSERT_TRUE(WaitFor([&] { return note->Rotation == 180; }));
    EXPECT_TRUE(WaitFor(editorAbovePad)) << "the pad made anew hides its editing window";
    Settle();
    ShotScreen(w->frameGeometry().adjusted(-40, -40, 40, 40), "screen-note-editor-above.png");
}

TEST_F(NoteWindows, SwitchingNotesShowsTheNewValuesAndTakesThem)
{
    ScreenNoteItem* a = list->NewImageNote(MakePicture());
    ScreenNoteItem* b = list->NewImageNote(MakePicture());
    ASSERT_TRUE(a && b);
    a->NoteObj->GetShadow()->xShadow = -20;
    b->NoteObj->GetShadow()->xShadow = -30;
    a->Show();
    CDlgNoteBase* dlg = list->GetEditor();
    EXPECT_EQ(Edit(dlg, IDC_NOTE_OFFSET_X_EDIT)->text(), "-20");
    b->Show();
    EXPECT_EQ(list->GetEditor(), dlg) << "a note of the same kind reuses the window";
    EXPECT_EQ(Edit(dlg, IDC_NOTE_OFFSET_X_EDIT)->text(), "-30");
    EXPECT_EQ(qobject_cast<QSlider*>(dlg->GetDlgItem(IDC_NOTE_OFFSET_X_SLIDER))->value(), -30);
    EXPECT_TRUE(dlg->ApplyChanges());
    EXPECT_EQ(b->NoteObj->GetShadow()->xShadow, -30);
    EXPECT_EQ(a->NoteObj->GetShadow()->xShadow, -20);
    // After switching, a zoom up to 600 is taken.
    EXPECT_TRUE(dlg->GetDlgItem(IDC_NOTE_ZOOM_CUT)->isHidden());
    Edit(dlg, IDC_NOTE_ZOOM_EDIT)->setText("550");
    ASSERT_TRUE(WaitFor([&] { return b->xRatio == 550; }));
    // A picture of 200 x 100 at 550 % fits the largest pad: nothing is said.
    Settle();
    EXPECT_TRUE(dlg->GetDlgItem(IDC_NOTE_ZOOM_CUT)->isHidden());
    // 3000 pixels at 400 % do not: the window says the picture was cut.
    QImage wide(3000, 20, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    ASSERT_TRUE(wide.save(TempPath("wide.png")));
    ScreenNoteItem* big = list->NewImageNote(TempPath("wide.png"));
    ASSERT_TRUE(big);
    big->Show();
    Edit(dlg, IDC_NOTE_ZOOM_EDIT)->setText("400");
    ASSERT_TRUE(WaitFor([&] { return !dlg->GetDlgItem(IDC_NOTE_ZOOM_CUT)->isHidden(); }));
    EXPECT_LE(big->Pad->GetSafeHwnd()->width(), ScreenNoteItem::kMaxPadSide + 20);

    // A text note replaces the window by the other kind.
    ScreenNoteItem* text = list->NewTextNoteFromText("Quorvex");
    text->Show();
    EXPECT_FALSE(list->GetEditor()->IsImageWindow());
    // Closing the note it edits closes the window.
    list->CloseNote(text);
    EXPECT_EQ(list->GetEditor(), nullptr);
}

TEST_F(NoteWindows, TheTextNoteWindowSetsFontStyleAlignmentAndGreysForRichText)
{
    ScreenNoteItem* note = list->NewTextNoteFromText("Meeting at ten");
    ASSERT_TRUE(note);
    note->Show();
    CDlgNoteBase* dlg = list->GetEditor();
    ASSERT_TRUE(dlg && !dlg->IsImageWindow());
    EXPECT_EQ(dlg->GetSafeHwnd()->windowTitle(), "Text Note");
    const ObjTextStyle* style = dynamic_cast<CTextObj*>(note->NoteObj.get())->GetTextStyle();
    Settle();
    Shot(dlg->GetSafeHwnd(), "screen-note-text-window.png");

    auto* size = qobject_cast<QComboBox*>(dlg->GetDlgItem(IDC_NOTE_FONT_SIZE));
    ASSERT_TRUE(size);
    const int at36 = size->findText(" 36");
    ASSERT_GE(at36, 0);
    size->setCurrentIndex(at36);
    emit size->activated(at36);
    ASSERT_TRUE(WaitFor([&] { return int(style->m_font->GetSize()) == 36; }));
    // 0 or letters keep the font.
    for (const char* typed : {"0", "big"}) {
        size->setEditText(typed);
        dlg->ApplyChanges();
        EXPECT_EQ(int(style->m_font->GetSize()), 36) << typed;
    }
    size->setEditText("36");

    Button(dlg, IDC_NOTE_BOLD)->click();
    Button(dlg, IDC_NOTE_ITALIC)->click();
    Button(dlg, IDC_NOTE_UNDERLINE)->click();
    EXPECT_EQ(style->m_font->GetStyle(), 1 | 2 | 4);
    Button(dlg, IDC_NOTE_ITALIC)->click();
    EXPECT_EQ(style->m_font->GetStyle(), 1 | 4);
    Button(dlg, IDC_NOTE_RIGHT)->click();
    Button(dlg, IDC_NOTE_VERTICAL)->click();
    EXPECT_EQ(int(style->m_format->GetAlignment()), 2);
    EXPECT_EQ(style->m_format->GetFormatFlags(), 2);
    Button(dlg, IDC_NOTE_VERTICAL)->click();
    EXPECT_EQ(style->m_format->GetFormatFlags(), 0);

    auto* text = qobject_cast<QPlainTextEdit*>(dlg->GetDlgItem(IDC_NOTE_TEXT));
    text->setPlainText("Meeting at eleven");
    EXPECT_EQ(style->Text, "Meeting at eleven");

    // At 36 pixels the text wraps in 300 pixels; a display area of 700 holds it on one line.
    Settle();
    ASSERT_TRUE(note->HasWindow());
    const QSize before = note->Pad->GetSafeHwnd()->size();
    Edit(dlg, IDC_NOTE_ZOOM_EDIT)->setText("700");
    ASSERT_TRUE(WaitFor([&] {
        return note->HasWindow() && note->Pad->GetSafeHwnd()->width() > before.width() &&
               note->Pad->GetSafeHwnd()->height() < before.height();
    })) << before.width() << "x" << before.height();
    EXPECT_EQ(note->Width, 700);
    // The pad is made anew at its new size: the window manager maps it, then it paints.
    EXPECT_TRUE(WaitFor([&] {
        QWindow* window = note->HasWindow() ? note->Pad->GetSafeHwnd()->windowHandle() : nullptr;
        return window && window->isExposed();
    }));
    Settle();
    ShotScreen(note->Pad->GetSafeHwnd()->frameGeometry(), "screen-note-text-pad.png");

    // A rich-text style greys the text and font controls.
    dynamic_cast<CTextObj*>(note->NoteObj.get())->GetTextStyle()->UseRichEdit = 1;
    Button(dlg, IDC_NOTE_MIRROR)->click();
    for (int id : {IDC_NOTE_BRUSH, IDC_NOTE_BOLD, IDC_NOTE_ITALIC, IDC_NOTE_UNDERLINE, IDC_NOTE_FONT,
                   IDC_NOTE_FONT_SIZE, IDC_NOTE_TEXT, IDC_NOTE_VERTICAL})
        EXPECT_FALSE(dlg->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(Button(dlg, IDC_NOTE_MIRROR)->isEnabled());
}

TEST_F(NoteWindows, ResetPositionKeepsAnImagePadAboveAndTakesATextPadOutOfThatBand)
{
    ScreenNoteItem* image = list->NewImageNote(MakePicture());
    ScreenNoteItem* text = list->NewTextNoteFromText("Quorvex");
    ASSERT_TRUE(image && text);
    image->Pad->GetSafeHwnd()->move(300, 300);
    text->Pad->GetSafeHwnd()->move(600, 300);
    const Atom above = XInternAtom(x.d, "_NET_WM_STATE_ABOVE", False);
    auto isAbove = [&](ScreenNoteItem* note) {
        for (unsigned long a : desk.Property(PadWindow(note), "_NET_WM_STATE", XA_ATOM))
            if (Atom(a) == above)
                return true;
        return false;
    };
    for (ScreenNoteItem* note : {image, text}) {
        note->Show();
        Button(list->GetEditor(), IDC_NOTE_RESET_POSITION)->click();
        ASSERT_TRUE(WaitFor([&] { return note->Pad->GetSafeHwnd()->pos() == QPoint(0, 0); }));
    }
    ASSERT_TRUE(WaitFor([&] { return isAbove(image) && !isAbove(text); }));
}

} // namespace
