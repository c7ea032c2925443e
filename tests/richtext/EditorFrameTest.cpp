// The editor's own window on a real X server: its ribbon, the formatting a user applies from the
// ribbon and the format bar (saved and read back), the ruler's markers and drags, the bars each
// kind of document shows, and dropped files. Screenshots go to $QUORVEX_ARTIFACT_DIR.

#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/pack/CBCGPToolBar.h"
#include "richtext/CFormatBar.h"
#include "platform/framework/WindowMessages.h"
#include "platform/x11/X11Display.h"
#include "richtext/CMainFrame.h"
#include "richtext/CRulerBar.h"
#include "richtext/EditorOptions.h"
#include "platform/rtfcodec/RichEditFormats.h"
#include "platform/rtfcodec/RtfFormats.h"
#include "platform/rtfcodec/RtfReader.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/NamedWidget.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"
#include "tests/richtext/EditorFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

// Xlib last: its macros clash with the names above.
#include "tests/controls/DrawViewTestSupport.h"

using namespace richtext_ids;
using testsupport::ArtifactPath;

namespace {

class EditorFrame : public EditorFixture
{
protected:
    const CRuntimeClass* FrameClass() const override { return CMainFrame::GetThisClass(); }

    // A document of the file in the editor's window, shown and active.
    CMainFrame* open(const QString& path) { return show(openDocument(path)); }
    CMainFrame* show(CWordPadDoc* doc)
    {
        if (!doc)
            return nullptr;
        auto* frame = dynamic_cast<CMainFrame*>(doc->GetView()->GetParentFrame());
        frame->ActivateFrame(SW_SHOW);
        QWidget* window = frame->GetSafeHwnd();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        edit = doc->GetView()->GetTextEdit();
        edit->setFocus();
        settle(frame);
        return frame;
    }
    CMainFrame* openRtf(const QByteArray& rtf)
    {
        const QString path = testsupport::TempPath("doc.rtf");
        WriteAll(path, rtf);
        return open(path);
    }
    static void settle(CMainFrame* frame)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        frame->UpdateCmdUI();
        frame->UpdateFromView();
    }
    static void command(CMainFrame* frame, UINT id)
    {
        frame->SendMessage(WM_COMMAND, id, 0);
        settle(frame);
    }
    QTextEdit* edit = nullptr;
};

// --- ribbon -----------------------------------------------------------------------------------

TEST_F(EditorFrame, RibbonHoldsItsCategoriesQuickAccessAndGreyCommands)
{
    CMainFrame* frame = openRtf("{\\rtf1\\ansi text\\par}");
    ASSERT_NE(frame, nullptr);
    CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);

    struct Category
    {
        const char* name;
        const char* keys;
        QStringList panels;
    };
    const Category categories[] = {
        {"Quorvex Rich-Text Editor", "w", {"Quorvex Suite", "Show/Hide", "Help"}},
        {"Edit", "h", {"Clipboard", "Font", "Editing", "Quick Access", "Text"}},
        {"Outputs", "", {"Outputs", "Output to Window"}},
    };
    ASSERT_EQ(ribbon->GetCategoryCount(), 3);
    for (int i = 0; i < 3; ++i) {
        CBCGPRibbonCategory* c = ribbon->GetCategory(i);
        EXPECT_EQ(c->GetName(), categories[i].name);
        EXPECT_EQ(c->GetKeys(), categories[i].keys);
        QStringList panels;
        for (int p = 0; p < c->GetPanelCount(); ++p)
            panels << c->GetPanel(p)->GetName();
        EXPECT_EQ(panels, categories[i].panels);
    }
    EXPECT_EQ(ribbon->GetQuickAccessCommands(),
              (QList<UINT>{ID_FILE_NEW_TEXT, ID_OPEN_WORDPAD, ID_FILE_SAVE, ID_FILE_PRINT_DIRECT, ID_EDIT_UNDO}));
    EXPECT_TRUE(ribbon->GetQuickAccessCandidates().contains(ID_FILE_PRINT_PREVIEW));
    // The style menu sits on the tab row and its colour entry is the look colour button's.
    EXPECT_NE(ribbon->FindByID(ID_STYLE_MENU), nullptr);
    EXPECT_NE(dynamic_cast<CBCGPRibbonColorButton*>(ribbon->FindByID(ID_CUSTOM_LOOK_COLOR)), nullptr);
    EXPECT_EQ(ribbon->FindByID(ID_FONT_NAME)->GetWidget() != nullptr, true);

    // Commands with nothing behind them here are grey, never a box that says so.
    settle(frame);
    for (UINT id : {ID_HELP, ID_EDIT_GOTO, ID_SELECT_OBJECTS, ID_SELECT_SIMILAR, 40007u, 40021u, 40022u})
        if (CBCGPRibbonBaseElement* e = ribbon->FindByID(id))
            EXPECT_FALSE(e->IsEnabled()) << id;
    for (UINT id : {ID_CHAR_BOLD, ID_PARA_CENTER, ID_INSERT_BULLET, ID_FILE_SAVE, ID_INSERT_DATE_TIME, ID_VIEW_RULER})
        EXPECT_TRUE(ribbon->FindByID(id)->IsEnabled()) << id;
    ribbon->SetActiveCategory(ribbon->GetCategory(1));
    settle(frame);
    frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-ribbon-edit.png"));
}

// --- formatting ---------------------------------------------------------------------------------

TEST_F(EditorFrame, TheRibbonsFontBoxesShowTheKindsFontForANewDocumentAndEmptyForAMix)
{
    const struct
    {
        int type;
        QString face;
    } cases[] = {{DocTypeRtf, "Times New Roman"}, {DocTypeText, "Courier New"}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        CMainFrame* frame = show(newDocument(c.type));
        ASSERT_NE(frame, nullptr);
        CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
        ribbon->SetActiveCategory(ribbon->GetCategory(1));
        settle(frame);
        auto* font = ribbon->FindByID(ID_FONT_NAME)->GetWidget()->findChild<QComboBox*>();
        auto* size = ribbon->FindByID(ID_FONT_SIZE)->GetWidget()->findChild<QComboBox*>();
        ASSERT_TRUE(font && size);
        EXPECT_EQ(font->currentText(), c.face) << c.type;
        EXPECT_EQ(size->currentText(), "10") << c.type;
        if (c.type != DocTypeRtf)
            continue;
        frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-new-document.png"));
        // A word in another font and size before the default text: selecting both mixes them.
        QTest::keyClicks(edit, "plain");
        QTextCursor cursor(edit->document());
        QTextCharFormat other;
        other.setFontFamilies({"DejaVu Serif"});
        other.setFontPointSize(14);
        cursor.insertText("other ", other);
        cursor.select(QTextCursor::Document);
        edit->setTextCursor(cursor);
        settle(frame);
        EXPECT_EQ(font->currentText(), "");
        EXPECT_EQ(size->currentText(), "");
    }
}

// Whether the server's keyboard focus is the window or inside it.
bool KeyboardIn(WId window)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    Window focus = 0, root = 0, parent = 0, *children = nullptr;
    int revert = 0;
    unsigned count = 0;
    XGetInputFocus(d, &focus, &revert);
    bool in = false;
    for (Window w = focus; w != 0 && w != Window(PointerRoot) && w != DefaultRootWindow(d); w = parent) {
        if (w == Window(window)) {
            in = true;
            break;
        }
        if (!XQueryTree(d, w, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
    }
    XCloseDisplay(d);
    return in;
}

// Whether the program was handed a mouse button's release (by the widget clicked, or by the
// pop-up that a press on it opened).
class ReleaseSeen : public QObject
{
public:
    ReleaseSeen() { qApp->installEventFilter(this); }
    ~ReleaseSeen() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType())
            seen = true;
        return false;
    }
    bool seen = false;
};

// A user's hand on the test's X server: clicks in the middle of a widget (or at a point of it)
// and keys, each handled by the program before the next.
class XHand
{
public:
    explicit XHand(CMainFrame* frame) : m_frame(frame) {}
    bool Ok() const { return m_hand.Ok(); }
    void Click(QWidget* widget, QPoint at = {-1, -1})
    {
        const QPoint global = widget->mapToGlobal(at.x() < 0 ? widget->rect().center() : at);
        ReleaseSeen released;
        m_hand.MoveTo(global.x(), global.y());
        m_hand.Button(1, true);
        m_hand.Button(1, false);
        // A loaded X server hands the click over late: the next step waits for its release.
        QDeadlineTimer deadline(30000);
        while (!released.seen && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_TRUE(released.seen) << "the click never reached the program";
        settle();
    }
    void Chord(KeySym modifier, KeySym key)
    {
        m_hand.Key(modifier, true);
        m_hand.Tap(key);
        m_hand.Key(modifier, false);
        settle();
    }
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            const KeySym sym = c == ' ' ? XK_space : XStringToKeysym(QString(c.toLower()).toLatin1().constData());
            if (c.isUpper())
                m_hand.Key(XK_Shift_L, true);
            m_hand.Tap(sym);
            if (c.isUpper())
                m_hand.Key(XK_Shift_L, false);
        }
        m_hand.Tap(XK_Return);
        settle();
    }

private:
    void settle()
    {
        drawtest::Settle();
        m_frame->UpdateCmdUI();
    }
    drawtest::Hand m_hand;
    CMainFrame* m_frame;
};

// Nobody but the text itself updates the boxes here: the window is opened and used as a user
// does, with real keys and clicks on the test's X server. A plain-text document shows no ruler,
// whose showing would start the updates on its own.
TEST_F(EditorFrame, TheRibbonsFontBoxesFollowTheTextAUserTypesAndClicks)
{
    const struct
    {
        int type;
        QString face;
    } cases[] = {{DocTypeText, "Courier New"}, {DocTypeRtf, "Times New Roman"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TearDown();
        SetUp();
        CWordPadDoc* doc = newDocument(c.type);
        ASSERT_NE(doc, nullptr);
        auto* frame = dynamic_cast<CMainFrame*>(doc->GetView()->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        frame->ActivateFrame(SW_SHOW);
        QWidget* window = frame->GetSafeHwnd();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        edit = doc->GetView()->GetTextEdit();
        CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
        ribbon->SetActiveCategory(ribbon->GetCategory(1));
        auto* font = ribbon->FindByID(ID_FONT_NAME)->GetWidget()->findChild<QComboBox*>();
        auto* size = ribbon->FindByID(ID_FONT_SIZE)->GetWidget()->findChild<QComboBox*>();
        ASSERT_TRUE(font && size);

        XHand hand(frame);
        ASSERT_TRUE(hand.Ok());
        hand.Click(edit->viewport());
        hand.Type("plain");
        EXPECT_EQ(font->currentText(), c.face);
        EXPECT_EQ(size->currentText(), "10");
        if (c.type == DocTypeText)
            continue;
        // A word in another font: a click into it shows its font and size.
        QTextCursor cursor(edit->document());
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat other;
        other.setFontFamilies({"DejaVu Serif"});
        other.setFontPointSize(14);
        cursor.insertText("other", other);
        cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 2);
        hand.Click(edit->viewport(), edit->cursorRect(cursor).center());
        EXPECT_EQ(font->currentText(), "DejaVu Serif");
        EXPECT_EQ(size->currentText(), "14");
        window->grab().save(ArtifactPath("wordpad-font-box-follows.png"));
    }
}

// The Font panel's corner button is seen, and a click on it asks for the selection's font.
TEST_F(EditorFrame, TheFontPanelsLauncherShowsAndOpensTheFontDialog)
{
    CMainFrame* frame = openRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 some words\\par}");
    ASSERT_NE(frame, nullptr);
    CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
    ribbon->SetActiveCategory(ribbon->GetCategory(1));
    settle(frame);
    auto* launcher = testsupport::ShownNamed<QToolButton>(ribbon, "Font Launcher");
    ASSERT_NE(launcher, nullptr);
    // Something is drawn on it: more than the one colour of the panel behind it.
    const QImage face = launcher->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            colours.insert(face.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << "an empty button";
    frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-font-launcher.png"));

    testsupport::AnswerPrompts answers([](const PromptRequest& r) {
        PromptAnswer a;
        if (r.kind == PromptRequest::Font) {
            a.result = IDOK;
            a.text = QFont("DejaVu Serif", 16).toString();
        }
        return a;
    });
    edit->selectAll();
    QTest::mouseClick(launcher, Qt::LeftButton);
    settle(frame);
    ASSERT_EQ(answers.Of(PromptRequest::Font).size(), 1u);
    const QTextCharFormat f = edit->document()->firstBlock().begin().fragment().charFormat();
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), "DejaVu Serif");
    EXPECT_EQ(f.fontPointSize(), 16);
}

// The headings of the main menu's sub-menus ("Preview and print the document") are read whole.
TEST_F(EditorFrame, TheMainMenusHeadingsFitTheirMenus)
{
    CMainFrame* frame = show(newDocument(DocTypeText));
    ASSERT_NE(frame, nullptr);
    QMenu* main = frame->GetRibbonBar()->GetMainMenu();
    ASSERT_NE(main, nullptr);
    QStringList headings;
    for (QAction* entry : main->actions()) {
        QMenu* sub = entry->menu();
        if (!sub)
            continue;
        // Shown as a user opens it: the width it gets on the screen.
        sub->popup(frame->GetSafeHwnd()->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
        for (QAction* a : sub->actions()) {
            if (!a->isSeparator() || a->text().isEmpty())
                continue;
            headings << a->text();
            EXPECT_GT(sub->width(), sub->fontMetrics().horizontalAdvance(a->text()) + 10) << qPrintable(a->text());
        }
        if (entry->text() == "&Print")
            sub->grab().save(ArtifactPath("wordpad-print-menu.png"));
        sub->close();
    }
    EXPECT_EQ(headings, (QStringList{"Save a copy of the document", "Preview and print the document"}));
}

// The format bar shows the text's font and size from the moment it is shown (the caret moved
// while it was hidden), not the first entries of its lists, and follows the caret from then on.
TEST_F(EditorFrame, TheFormatBarsBoxesShowTheTextsFontOnceShownAndFollowTheCaret)
{
    CMainFrame* frame = openRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}{\\f1 DejaVu Sans Mono;}}"
                                "\\f0\\fs24 Serif line\\par\\f1\\fs36 Mono line\\par}");
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->IsBarShown(ID_VIEW_FORMATBAR));
    QComboBox* font = frame->GetFormatBar()->GetFontBox();
    QComboBox* size = frame->GetFormatBar()->GetSizeBox();
    ASSERT_TRUE(font && size);
    XHand hand(frame);
    ASSERT_TRUE(hand.Ok());
    // The click reaches the program through the X server, on a busy machine after the hand's
    // short settling: the caret is waited for in the line, then the boxes are given the one pass
    // of the event loop in which they follow a moved caret.
    const auto clickInto = [&](int line) {
        QTextCursor cursor(edit->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        hand.Click(edit->viewport(), edit->cursorRect(cursor).center());
        if (!drawtest::WaitFor([&] { return edit->textCursor().blockNumber() == line; }))
            return false;
        drawtest::Settle();
        return true;
    };
    ASSERT_TRUE(clickInto(1)) << "the click never reached the second line";
    frame->SendMessage(WM_COMMAND, ID_VIEW_FORMATBAR, 0);
    drawtest::Settle();
    ASSERT_TRUE(frame->IsBarShown(ID_VIEW_FORMATBAR));
    EXPECT_EQ(font->currentText(), "DejaVu Sans Mono");
    EXPECT_EQ(size->currentText(), "18");
    frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-format-bar-shown.png"));
    ASSERT_TRUE(clickInto(0)) << "the click never reached the first line";
    EXPECT_EQ(font->currentText(), "DejaVu Serif");
    EXPECT_EQ(size->currentText(), "12");
}

TEST_F(EditorFrame, FormattingFromTheRibbonAndTheFormatBarIsSaved)
{
    CMainFrame* frame = openRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 first words\\par second\\par}");
    ASSERT_NE(frame, nullptr);
    XHand hand(frame);
    ASSERT_TRUE(hand.Ok());
    CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
    ribbon->SetActiveCategory(ribbon->GetCategory(1));
    settle(frame);
    ASSERT_TRUE(drawtest::WaitFor([&] { return QApplication::focusWidget() == edit; }));
    // The keys go where the server has the keyboard's focus: on a busy machine the window manager
    // hands it to the new window a moment after the program calls it active.
    ASSERT_TRUE(drawtest::WaitFor([&] { return KeyboardIn(frame->GetSafeHwnd()->winId()); }))
        << "the keyboard's focus never reached the window";

    // "first words" selected with Shift+End: bold by Ctrl+B, then the font and the size typed
    // into the ribbon's boxes. The keys reach the program in their own time.
    hand.Chord(XK_Shift_L, XK_End);
    EXPECT_TRUE(drawtest::WaitFor([&] { return edit->textCursor().selectedText() == "first words"; }))
        << edit->textCursor().selectedText().toStdString();
    hand.Chord(XK_Control_L, XK_b);
    EXPECT_TRUE(drawtest::WaitFor([&] { return edit->currentCharFormat().fontWeight() >= QFont::Bold; }));
    auto* font = ribbon->FindByID(ID_FONT_NAME)->GetWidget()->findChild<QComboBox*>();
    auto* size = ribbon->FindByID(ID_FONT_SIZE)->GetWidget()->findChild<QComboBox*>();
    ASSERT_TRUE(font && size);
    for (auto [box, text] : {std::pair{font, QString("DejaVu Serif")}, std::pair{size, QString("14")}}) {
        hand.Click(box->lineEdit());
        hand.Chord(XK_Control_L, XK_a);
        hand.Type(text);
    }
    // A palette colour from the format bar, then centre and bullets on both paragraphs.
    frame->ShowBar(ID_VIEW_FORMATBAR, TRUE);
    settle(frame);
    frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-format-bar.png"));
    for (UINT id : {ID_CHAR_BOLD, ID_CHAR_ITALIC, ID_PARA_RIGHT, ID_INSERT_BULLET})
        EXPECT_TRUE(frame->GetFormatBar()->GetButtonAction(id)->isEnabled()) << id;
    auto* colour = qobject_cast<QToolButton*>(frame->GetFormatBar()->widgetForAction(
        frame->GetFormatBar()->GetButtonAction(ID_CHAR_COLOR)));
    ASSERT_NE(colour, nullptr);
    QAction* darkRed = nullptr;
    for (QAction* a : colour->menu()->actions())
        if (a->text() == "Dark Red")
            darkRed = a;
    ASSERT_NE(darkRed, nullptr);
    hand.Click(edit->viewport(), QPoint(40, 8)); // the first line again
    hand.Chord(XK_Control_L, XK_Home);
    hand.Chord(XK_Shift_L, XK_End);
    // The palette runs its own loop: the colour is clicked from there once it shows (a palette
    // still open after 5 s is closed, so that a failure never hangs the test).
    QMenu* palette = colour->menu();
    bool clicked = false;
    QTimer pick;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&pick, &QTimer::timeout, [&] {
        if (palette->isVisible() && !clicked) {
            clicked = true;
            hand.Click(palette, palette->actionGeometry(darkRed).center());
        } else if (waited.elapsed() > 5000) {
            palette->close();
        }
    });
    pick.start(100);
    hand.Click(colour);
    ASSERT_TRUE(drawtest::WaitFor([&] { return clicked && !palette->isVisible(); }, 8000)) << "no palette";
    pick.stop();
    hand.Click(edit->viewport(), QPoint(40, 8));
    hand.Chord(XK_Control_L, XK_a);
    hand.Chord(XK_Control_L, XK_e);
    hand.Click(ribbon->FindByID(ID_INSERT_BULLET)->GetWidget());
    // The keys and the click reach the program through the X server, on a busy machine later
    // than the hand's short settling: their effect is waited for.
    EXPECT_TRUE(drawtest::WaitFor([&] {
        frame->UpdateCmdUI();
        return ribbon->FindByID(ID_PARA_CENTER)->IsChecked() && ribbon->FindByID(ID_INSERT_BULLET)->IsChecked();
    })) << "centre " << ribbon->FindByID(ID_PARA_CENTER)->IsChecked() << ", bullets "
        << ribbon->FindByID(ID_INSERT_BULLET)->IsChecked();

    savePath = testsupport::TempPath("doc.rtf");
    command(frame, ID_FILE_SAVE);
    QTextDocument saved;
    ASSERT_TRUE(rtf::ReadRtf(ReadAll(savePath), &saved));
    const QTextBlock first = saved.firstBlock();
    ASSERT_EQ(first.text(), "first words");
    const QTextCharFormat f = first.begin().fragment().charFormat();
    EXPECT_GE(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), "DejaVu Serif");
    EXPECT_EQ(CharFormatFromQt(f).yHeight, 280);
    EXPECT_EQ(f.foreground().color(), QColor(139, 0, 0));
    for (QTextBlock b = saved.firstBlock(); b.isValid() && !b.text().isEmpty(); b = b.next()) {
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << b.text().toStdString();
        EXPECT_NE(b.textList(), nullptr) << b.text().toStdString();
    }
    const QTextCharFormat second = first.next().begin().fragment().charFormat();
    EXPECT_LT(second.fontWeight(), QFont::Bold);
}

// --- ruler --------------------------------------------------------------------------------------

class EditorRuler : public EditorFrame
{
protected:
    void SetUp() override
    {
        EditorFrame::SetUp();
        theEditorState().m_nUnits = 0;
        frame = openRtf("{\\rtf1\\ansi one paragraph of text\\par}");
        ASSERT_NE(frame, nullptr);
        ruler = frame->GetRuler();
        canvas = ruler->GetCanvas();
        ASSERT_TRUE(ruler->IsUnitKnown());
    }
    void TearDown() override
    {
        theEditorState().m_nUnits = 0;
        EditorFrame::TearDown();
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        settle(frame);
    }
    PARAFORMAT2 para() const { return GetSelectionParaFormat(edit->textCursor()); }

    CMainFrame* frame = nullptr;
    CRulerBar* ruler = nullptr;
    QWidget* canvas = nullptr;
};

TEST_F(EditorRuler, TheBoxMovesBothIndentsTheTriangleOnlyTheLeftOne)
{
    const int dx = int(rtf::TwipsToPixels(720));
    const QPoint box = ruler->MarkerRect(1).center();
    drag(box, box + QPoint(dx, 0));
    EXPECT_EQ(ruler->GetLeftIndent(), 720);
    EXPECT_EQ(ruler->GetFirstIndent(), 720);
    EXPECT_EQ(para().dxStartIndent, 720);
    EXPECT_EQ(para().dxOffset, 0);

    const QPoint triangle = ruler->MarkerRect(2).center();
    drag(triangle, triangle + QPoint(dx, 0));
    EXPECT_EQ(ruler->GetLeftIndent(), 1440);
    EXPECT_EQ(ruler->GetFirstIndent(), 720);
    EXPECT_EQ(para().dxStartIndent, 720);
    EXPECT_EQ(para().dxOffset, 720);

    // The right indent stops at the indents.
    const QPoint right = ruler->MarkerRect(3).center();
    drag(right, QPoint(0, right.y()));
    EXPECT_EQ(ruler->GetRightIndent(), 1440);
    canvas->grab().save(ArtifactPath("wordpad-ruler-indents.png"));
}

TEST_F(EditorRuler, MarkersSitOnTheTextsIndents)
{
    PARAFORMAT2 pf;
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET;
    pf.dxStartIndent = 1440;
    pf.dxOffset = 0;
    QTextCursor cursor = edit->textCursor();
    SetSelectionParaFormat(cursor, pf);
    settle(frame);
    const int textX = edit->viewport()->mapToGlobal(edit->cursorRect(QTextCursor(edit->document())).topLeft()).x();
    const int markerX = canvas->mapToGlobal(ruler->MarkerRect(0).center()).x();
    EXPECT_LE(std::abs(textX - markerX), 1) << textX << " " << markerX;
}

TEST_F(EditorRuler, AClickMakesATabSnappedByUnitAndDraggingItOffRemovesIt)
{
    struct Case
    {
        int unit;
        int snap;
    };
    for (const Case c : {Case{0, 90}, Case{1, 142}, Case{2, 100}, Case{3, 120}}) {
        SCOPED_TRACE(c.unit);
        theEditorState().m_nUnits = c.unit;
        settle(frame);
        const QPoint at(ruler->XOfTwips(2000), CRulerBar::kScaleY);
        drag(at, at);
        ASSERT_EQ(ruler->GetTabs().size(), 1);
        const int tab = ruler->GetTabs().first();
        EXPECT_EQ(tab % c.snap, 0) << tab;
        EXPECT_LE(std::abs(tab - 2000), c.snap) << tab;
        ASSERT_EQ(para().cTabCount, 1);
        EXPECT_EQ(para().rgxTabs[0], tab);
        // Off the ruler the tab goes.
        const QPoint on(ruler->XOfTwips(tab) + 2, CRulerBar::kScaleY);
        drag(on, on + QPoint(0, 60));
        EXPECT_TRUE(ruler->GetTabs().isEmpty());
        EXPECT_EQ(para().cTabCount, 0);
    }
}

// --- bars and files -------------------------------------------------------------------------------

TEST_F(EditorFrame, TextHidesTheRulerAndTheFormatBarAndEachKindKeepsItsBars)
{
    const QString text = testsupport::TempPath("plain.txt");
    WriteAll(text, "plain words");
    CMainFrame* frame = open(text);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsBarShown(ID_VIEW_RULER));
    EXPECT_FALSE(frame->IsBarShown(ID_VIEW_FORMATBAR));
    EXPECT_TRUE(frame->IsBarShown(ID_VIEW_STATUS_BAR));
    frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-text-document.png"));
    // The text kind's first layout went into its set, so the options sheet ticks what shows.
    const CDockState& set = app->GetDocOptions(DocTypeText).m_ds1;
    ASSERT_FALSE(set.m_arrBarInfo.isEmpty());
    for (const CDockState::Bar& bar : set.m_arrBarInfo)
        EXPECT_EQ(bar.visible, bar.id == ID_BAR_STATUS) << bar.id;

    // The user shows the ruler in a text document: the next text document shows it too, a rich
    // one keeps its own layout.
    command(frame, ID_VIEW_RULER);
    EXPECT_TRUE(frame->IsBarShown(ID_VIEW_RULER));
    const QString rich = testsupport::TempPath("rich.rtf");
    WriteAll(rich, "{\\rtf1\\ansi rich\\par}");
    frame = open(rich);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsBarShown(ID_VIEW_RULER));
    command(frame, ID_VIEW_FORMATBAR);
    frame = open(text);
    EXPECT_TRUE(frame->IsBarShown(ID_VIEW_RULER));
    EXPECT_FALSE(frame->IsBarShown(ID_VIEW_FORMATBAR));
    frame = open(rich);
    EXPECT_TRUE(frame->IsBarShown(ID_VIEW_FORMATBAR));
}

// A right click beside the ruler, on the bars' row, opens the bars menu.
TEST_F(EditorFrame, ARightClickOnTheBarsRowOpensTheBarsMenu)
{
    CMainFrame* frame = openRtf("{\\rtf1\\ansi ruled\\par}");
    ASSERT_NE(frame, nullptr);
    QWidget* strip = frame->GetRuler()->GetSafeHwnd()->parentWidget();
    ASSERT_NE(strip, nullptr);
    const QPoint at(strip->width() - 5, strip->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, strip->mapToGlobal(at));
    QApplication::sendEvent(strip, &click);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000));
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(entries, (QStringList{"Standard Toolbar", "Ruler*", "Format Bar", "Customize..."}));
    menu->close();
}

// A right click in the text opens its menu; its entries are the editor's commands.
TEST_F(EditorFrame, TheTextsContextMenuOffersTheEditorsCommands)
{
    CMainFrame* frame = openRtf("{\\rtf1\\ansi listed words\\par}");
    ASSERT_NE(frame, nullptr);
    const QPoint at(30, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit->viewport(), &click);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->objectName() == "TEXT_POPUP";
    }, 5000));
    QStringList entries;
    QAction* bullets = nullptr;
    QAction* properties = nullptr;
    for (QAction* a : menu->actions()) {
        entries << (a->isSeparator() ? QString("-") : a->text());
        if (a->text() == "&Bullet Style")
            bullets = a;
        if (a->text() == "Object P&roperties")
            properties = a;
    }
    EXPECT_EQ(entries, (QStringList{"Cu&t", "&Copy", "&Paste", "-", "&Font...", "&Bullet Style",
                                    "P&aragraph...", "-", "Object P&roperties", "&Object..."}));
    ASSERT_TRUE(bullets && properties);
    EXPECT_FALSE(properties->isEnabled()) << "objects have no properties to edit here";
    frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-context-frame.png"));
    menu->grab().save(ArtifactPath("wordpad-context-menu.png"));
    bullets->trigger();
    menu->close();
    settle(frame);
    EXPECT_NE(edit->textCursor().currentList(), nullptr) << "Bullet Style bullets the paragraph";
}

// --- the user's tool bars, full screen, the saved rectangle -------------------------------------

// Whether an update handler enables and checks a command.
struct StateCmdUI : CCmdUI
{
    void Enable(BOOL bOn) override { enabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { checked = nCheck != 0; }
    bool enabled = true;
    bool checked = false;
};

StateCmdUI CommandState(CCmdTarget& target, UINT id)
{
    StateCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&target, TRUE);
    return ui;
}

template <class W> W* ShownIn(QWidget* root, const QString& name)
{
    return testsupport::ShownNamed<W>(root, name);
}

TEST_F(EditorFrame, ToolBarsMadeInTheCustomizeDialogCarryCommandsAndShowByTheirOwn)
{
    CMainFrame* frame = openRtf("{\\rtf1\\ansi some words\\par}");
    ASSERT_NE(frame, nullptr);
    edit->selectAll();
    // The bars menu's Customize... opens the dialog; buttons dragged meanwhile act on no selection.
    command(frame, ID_VIEW_CUSTOMIZE);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->accessibleName() == "Customize" && w->isVisible())
                dialog = qobject_cast<QDialog*>(w);
        return dialog != nullptr;
    }, 5000));
    EXPECT_FALSE(edit->textCursor().hasSelection());
    auto* tabs = dialog->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);

    tabs->setCurrentIndex(1);
    auto* name = ShownIn<QLineEdit>(dialog, "Toolbar name");
    auto* make = ShownIn<QPushButton>(dialog, "New...");
    ASSERT_TRUE(name && make);
    for (const char* title : {"Mine", "Spare"}) {
        name->setText(title);
        QTest::mouseClick(make, Qt::LeftButton);
    }
    const QList<CBCGPToolBar*> bars = frame->GetFrameImpl().GetUserToolbars();
    ASSERT_EQ(bars.size(), 2);
    CBCGPToolBar* mine = bars[0];
    EXPECT_EQ(mine->windowTitle(), "Mine");
    EXPECT_EQ(mine->property("qvToolbarId").toUInt(), 32793u);
    EXPECT_EQ(bars[1]->property("qvToolbarId").toUInt(), 32794u) << "each bar its own command";
    // The window's own bars come first; ticking one there shows it.
    auto* list = ShownIn<QListWidget>(dialog, "Toolbars");
    ASSERT_NE(list, nullptr);
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"Standard", "Format Bar", "Mine", "Spare"}));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(frame->IsBarShown(ID_VIEW_FORMATBAR));

    // Full Screen is one of the commands offered; added to the bar it goes before the bar's
    // customise button, which stays last.
    tabs->setCurrentIndex(0);
    auto* commands = ShownIn<QListWidget>(dialog, "Commands");
    auto* target = ShownIn<QComboBox>(dialog, "Toolbar");
    auto* add = ShownIn<QPushButton>(dialog, "Add to Toolbar");
    ASSERT_TRUE(commands && target && add);
    const QList<QListWidgetItem*> full = commands->findItems("Full Screen", Qt::MatchExactly);
    ASSERT_EQ(full.size(), 1);
    commands->setCurrentItem(full.first());
    target->setCurrentIndex(target->findText("Mine"));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(mine->GetButtonIds(), QList<UINT>{ID_VIEW_FULLSCREEN});
    QWidget* customize = mine->GetCustomizeButton();
    ASSERT_NE(customize, nullptr);
    EXPECT_EQ(mine->widgetForAction(mine->actions().last()), customize);

    // The dialog's Help names its page.
    tabs->setCurrentIndex(1);
    QTest::mouseClick(ShownIn<QPushButton>(dialog, "Help"), Qt::LeftButton);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, "Help about page number 1");
    dialog->close();
    settle(frame);
    frame->GetSafeHwnd()->grab().save(ArtifactPath("wordpad-user-toolbar.png"));

    // 32793 and 32794 show and hide the two bars, ticked while shown; 32795 has no bar.
    EXPECT_TRUE(CommandState(*frame, 32793).enabled);
    EXPECT_TRUE(CommandState(*frame, 32793).checked);
    EXPECT_FALSE(CommandState(*frame, 32795).enabled);
    command(frame, 32793);
    EXPECT_TRUE(mine->isHidden());
    EXPECT_FALSE(CommandState(*frame, 32793).checked);
    EXPECT_FALSE(bars[1]->isHidden());
    command(frame, 32793);
    EXPECT_FALSE(mine->isHidden());

    // The customise button's menu opens the dialog again.
    auto* button = qobject_cast<QToolButton*>(customize);
    ASSERT_TRUE(button && button->menu());
    ASSERT_EQ(button->menu()->actions().size(), 1);
    EXPECT_EQ(button->menu()->actions().first()->text(), "Customize...");
    button->menu()->actions().first()->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->accessibleName() == "Customize" && w->isVisible())
                return true;
        return false;
    }, 5000));
}

TEST_F(EditorFrame, FullScreenHidesTheRibbonAndItsOwnButtonBringsTheWindowBack)
{
    // The window manager is what puts a window on the whole screen.
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    CMainFrame* frame = openRtf("{\\rtf1\\ansi a page of text\\par}");
    ASSERT_NE(frame, nullptr);
    QMainWindow* window = frame->GetMainWindow();
    QWidget* ribbon = frame->GetRibbonBar();
    const QRect before = window->geometry();
    command(frame, ID_VIEW_FULLSCREEN);
    const QRect screen = window->screen()->geometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == screen; }, 5000))
        << "the window covers the screen";
    EXPECT_TRUE(ribbon->isHidden());
    EXPECT_TRUE(CommandState(*frame, ID_VIEW_FULLSCREEN).checked);
    CBCGPToolBar* bar = frame->GetFrameImpl().GetFullScreenBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->geometry().right() > screen.width() - 20; }, 5000))
        << "the way back sits in the top right corner";
    EXPECT_LT(bar->geometry().top(), 20);
    settle(frame);
    window->grab().save(ArtifactPath("wordpad-full-screen.png"));

    QWidget* back = bar->widgetForAction(bar->GetButtonAction(ID_VIEW_FULLSCREEN));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == before; }, 5000));
    EXPECT_FALSE(ribbon->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(CommandState(*frame, ID_VIEW_FULLSCREEN).checked);
}

// Another window asks with a file's path, as an X atom, whether this window has it open.
TEST_F(EditorFrame, AskedWhetherAFileIsOpenItAnswersForItsDocumentInAnyLetterCase)
{
    const QString path = testsupport::TempPath("Asked.rtf");
    WriteAll(path, "{\\rtf1\\ansi asked\\par}");
    CMainFrame* frame = open(path);
    ASSERT_NE(frame, nullptr);
    const UINT message = RegisterWindowMessage("QVWPOpenMessage");
    const struct
    {
        QString name;
        LRESULT answer;
    } cases[] = {{path, 1}, {path.toUpper(), 1}, {path + ".bak", 0}, {testsupport::TempPath("other.rtf"), 0}, {"", 0}};
    for (const auto& c : cases) {
        const x11::AtomId atom = c.name.isEmpty() ? 0 : x11::GetAtom(c.name.toUtf8().constData());
        EXPECT_EQ(frame->SendMessage(message, 0, LPARAM(atom)), c.answer) << c.name.toStdString();
    }
}

// The editor's saved rectangle places its window when it lies on the screen, corners included.
TEST_F(EditorFrame, TheSavedRectangleIsUsedOnlyWhenItLiesOnTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const struct
    {
        QRect saved;
        bool used;
    } cases[] = {
        {QRect(QPoint(40, 50), QPoint(840, 650)), true},
        {QRect(QPoint(40, 50), QPoint(screen.width(), 650)), false},
        {QRect(QPoint(40, 50), QPoint(840, screen.height())), false},
        {QRect(QPoint(-5, 50), QPoint(840, 650)), false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        theEditorState().m_rectInitialFrame = c.saved;
        CMainFrame* frame = openRtf("{\\rtf1\\ansi placed\\par}");
        ASSERT_NE(frame, nullptr);
        const QSize size = frame->GetSafeHwnd()->size();
        EXPECT_EQ(size == QSize(800, 600), c.used) << c.saved.right() << "," << c.saved.bottom();
    }
}

TEST_F(EditorFrame, TheWindowsPlaceAndMaximisingAreKeptAndStoredWhenItCloses)
{
    CMainFrame* frame = openRtf("{\\rtf1\\ansi placed\\par}");
    ASSERT_NE(frame, nullptr);
    QWidget* window = frame->GetSafeHwnd();
    const QRect placed(QPoint(120, 90), QPoint(820, 590)); // right and bottom outside, as stored
    window->setGeometry(120, 90, 700, 500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return theEditorState().m_rectInitialFrame == placed; }, 5000))
        << theEditorState().m_rectInitialFrame.left() << "," << theEditorState().m_rectInitialFrame.top();
    EXPECT_FALSE(theEditorState().m_bMaximized);
    window->setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return theEditorState().m_bMaximized != FALSE; }, 5000));
    EXPECT_EQ(theEditorState().m_rectInitialFrame, placed) << "a maximised window keeps its normal place";

    frame->SendMessage(WM_CLOSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    theEditorState().m_rectInitialFrame = QRect();
    theEditorState().m_bMaximized = FALSE;
    app->LoadEditorOptions();
    EXPECT_EQ(theEditorState().m_rectInitialFrame, placed);
    EXPECT_TRUE(theEditorState().m_bMaximized);
}

TEST_F(EditorFrame, TwoDroppedFilesOpenTheFirst)
{
    const QString first = testsupport::TempPath("first.rtf");
    const QString second = testsupport::TempPath("second.rtf");
    WriteAll(first, "{\\rtf1\\ansi the first\\par}");
    WriteAll(second, "{\\rtf1\\ansi the second\\par}");
    CMainFrame* frame = openRtf("{\\rtf1\\ansi start\\par}");
    ASSERT_NE(frame, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QWidget* window = frame->GetSafeHwnd();
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    settle(frame);
    ASSERT_EQ(app->tmpl->GetDocuments().size(), 1);
    auto* doc = static_cast<CWordPadDoc*>(app->tmpl->GetDocuments().first());
    EXPECT_EQ(doc->GetPathName(), first);
    EXPECT_EQ(doc->GetView()->GetTextEdit()->toPlainText(), "the first");

    // A file the editor cannot read: the open error, and the text stays.
    const QString program = testsupport::TempPath("tool.exe");
    WriteAll(program, "MZ\x90\x00");
    asked.clear();
    frame->OpenDroppedFiles({program});
    settle(frame);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, "Can not load Executable files.");
    ASSERT_EQ(app->tmpl->GetDocuments().size(), 1);
    doc = static_cast<CWordPadDoc*>(app->tmpl->GetDocuments().first());
    EXPECT_EQ(doc->GetView()->GetTextEdit()->toPlainText(), "the first");
}

} // namespace
