// The editor's dialogs as a user reaches them, by clicking the ribbon, the main menu and the
// view's context menu of the running editor: the output sheet on the document's own outputs, the
// painter options, the image file inserted as a stamp, the undo level, the layer size, the canvas
// border and colour, the histogram, the layer properties, the file list of the folder and the new
// image. Each dialog leaves a screenshot.

#include "canvas/FCObjLayer.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CPainterView.h"
#include "editor/Ids.h"
#include "outputs/COutputs.h"
#include "outputs/Ids.h"
#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/registry/AppProfile.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace editor_ids;

namespace {

// The tests click these two ribbon commands by number, as clickRibbon looks an element up by its
// id. The first runs the document's outputs, the second turns the picture and asks in a sheet
// first.
constexpr UINT ID_OUTPUT_NOW = 40000;
constexpr UINT ID_ROTATE_RIGHT = 19067;
// What the view must report as its tool kind once a picture file has been inserted.
constexpr int kStampToolKind = 23;
// qRgb sets the alpha to 255, so comparing a layer's four bytes with this colour also demands that
// the pixel is opaque.
const QRgb kStampColour = qRgb(250, 30, 60);

QString writePicture(const QString& name, QSize size, QRgb colour)
{
    // PNG keeps each pixel exactly, so the tests may compare colours for equality after the
    // program has loaded the file. The format has no alpha, which makes the picture opaque.
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = testsupport::TempPath(name);
    img.save(path, "PNG");
    return path;
}

using testsupport::ArtifactPath;

// Runs the step once on the first widget the finder gives while the event loop runs (inside a
// modal dialog's or a menu's own loop), and closes that widget afterwards if the step left it
// open. Gives up after ten seconds, so a window that never comes fails the test instead of hanging
// it. The flag says whether the step ran.
std::shared_ptr<bool> whenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> step)
{
    // The flag and the clock are shared and the lambda copies the pointers, because the timer goes
    // on firing after this function has returned to the test.
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The timer is also the connection's context, so the callback goes away together with it. A
    // null from the finder means "not yet" and the next tick asks again.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* w = find();
        if (w && w->isVisible()) {
            // Stopped before the step, as the step may run event loops of its own, by waiting or
            // by opening a further window, and another tick there would run the step a second
            // time. The deletion is deferred because this lambda still belongs to the timer's
            // connection.
            timer->stop();
            timer->deleteLater();
            *ran = true;
            // The step usually closes the widget itself, by pressing OK or Cancel, and that may
            // destroy it. The guarded pointer turns null then, so the check after the step doesn't
            // touch a dead widget. The flag is already set here: it tells that the step began,
            // even if an assertion leaves it early.
            QPointer<QWidget> guard(w);
            step(w);
            if (guard && guard->isVisible()) {
                // An ASSERT inside a step returns from the step alone, with the dialog still open.
                // Rejecting it here ends the dialog's own loop, so the click that opened it
                // returns and the test can go on to its checks.
                if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
                    dialog->reject();
                else
                    guard->close();
            }
        } else if (clock->elapsed() > 10000) {
            // The flag stays false, and the test's check of it after the click reports the window
            // that didn't come.
            timer->stop();
            timer->deleteLater();
        }
    });
    // Polling lets a test arm the step before the click that opens the window. A modal dialog
    // keeps that click from returning, so nothing placed after the click could operate the dialog.
    timer->start(50);
    return ran;
}

// Null while no modal window is up, or when it is no QDialog, which whenShown takes as a reason to
// keep polling.
QWidget* modalDialog()
{
    return qobject_cast<QDialog*>(QApplication::activeModalWidget());
}

// Clicks the visible button with the caption in one of the dialog's button boxes. The mnemonic
// sign is dropped first, so "&OK" is found as "OK". A missing button is a failure that lets the
// step go on.
void press(QWidget* dialog, const QString& name)
{
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible() && b->text().remove('&') == name) {
                QTest::mouseClick(b, Qt::LeftButton);
                // Leaves at once, since the click may have closed the dialog and the buttons of
                // these loops with it. When the dialog refuses the input instead, it is still
                // visible after this call, which the range tests check.
                return;
            }
    ADD_FAILURE() << "no button " << name.toStdString();
}

// Starts the program on given files and offers the clicks that the tests share. A test calls open
// first, because the other helpers work through the frame that open finds.
class PainterDialogs : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        // The size and colour are counted on later: the clipboard image, the centre at 60, 45, the
        // expanded canvas and the layer's properties are all worked out from 120 x 90. The file
        // also appears in the folder list of the Go To test.
        picturePath = writePicture("picture.png", {120, 90}, qRgb(20, 120, 200));
    }

    void open(const QStringList& files)
    {
        Start(files);
        frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
        ASSERT_NE(frame, nullptr);
        // These are the active document and view at this moment. A test that opens another file
        // into a new window has to fetch them again, as the options test does.
        doc = frame->GetActivePainterDoc();
        view = frame->GetActivePainterView();
        ASSERT_TRUE(doc && view);
        // The simulated clicks go to widgets of the shown window, so the frame has to be visible
        // before the first one.
        ASSERT_TRUE(apptest::WaitUntil([&] { return frame->GetSafeHwnd()->isVisible(); }));
    }

    // Rotate from the ribbon; its effect sheet is kept with OK.
    void rotateRight()
    {
        const auto ran = whenShown(modalDialog, [](QWidget* dialog) { press(dialog, "OK"); });
        clickRibbon(ID_ROTATE_RIGHT);
        // Waiting for the sheet to be gone as well matters when rotations follow each other: the
        // next step would otherwise find the sheet of the last one. Each rotation adds one undo
        // step, which the undo level tests count.
        EXPECT_TRUE(apptest::WaitUntil([&] { return *ran && !modalDialog(); }));
    }

    // Clicks the ribbon element of the command on its tab, as a person does.
    void clickRibbon(UINT id)
    {
        CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
        CBCGPRibbonBaseElement* element = ribbon->FindByID(id);
        ASSERT_NE(element, nullptr) << id;
        // A button on a tab that isn't in front is hidden, so its category's tab is clicked first
        // and the visibility is awaited below.
        QTest::mouseClick(element->GetParentPanel()->GetParentCategory()->GetTab(), Qt::LeftButton);
        // Brings the enabled states up to date before the button is checked, as the last command
        // may have changed what is allowed.
        frame->UpdateCmdUI(TRUE);
        auto* button = qobject_cast<QToolButton*>(element->GetWidget());
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(apptest::WaitUntil([&] { return button->isVisible(); })) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        // For a command with a modal dialog this returns after the dialog has closed. The tests
        // therefore arm whenShown before calling clickRibbon and read the results right after it.
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Opens the main menu from its button and clicks the item with the label.
    void clickMainMenu(const QString& label)
    {
        frame->UpdateCmdUI(TRUE);
        bool clicked = false;
        // When the item opens a dialog, the test has armed a second step for that before calling
        // here. The two don't mix, as this finder takes a popup menu and the other a modal dialog.
        auto ran = whenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                             [&](QWidget* w) {
                                 auto* menu = static_cast<QMenu*>(w);
                                 // The text is compared with its mnemonic sign, unlike in press,
                                 // so the label has to be given as "Opt&ions". A disabled item
                                 // counts as missing.
                                 for (QAction* a : menu->actions())
                                     if (a->text() == label && a->isEnabled()) {
                                         clicked = true;
                                         // Clicks the middle of the item's place in the menu, so
                                         // the menu's own mouse handling picks the action, as it
                                         // would for a user.
                                         QTest::mouseClick(menu, Qt::LeftButton, {},
                                                           menu->actionGeometry(a).center());
                                         return;
                                     }
                             });
        QTest::mouseClick(frame->GetRibbonBar()->GetApplicationButton(), Qt::LeftButton);
        // The menu's step refers to the local flag and the label, so the wait comes before this
        // method ends.
        ASSERT_TRUE(apptest::WaitUntil([&] { return *ran; }));
        EXPECT_TRUE(clicked) << "no enabled item " << label.toStdString();
    }

    // The pointers below are borrowed: the program owns the frame, document and view, and nothing
    // in the fixture deletes them. They are null until open has run.
    QString picturePath;
    CPainterMainFrame* frame = nullptr;
    CPainterDoc* doc = nullptr;
    CPainterView* view = nullptr;
};

// --- output options ---------------------------------------------------------------------------------

// Chooses the output page of the name and adds it to the chain; the chain's new length.
int addToChain(QWidget* dialog, const QString& page)
{
    QListWidget* names = nullptr;
    QListWidget* chain = nullptr;
    QListWidgetItem* item = nullptr;
    // The chain is known by its accessible name; the page's list is whichever other list holds an
    // item with exactly the page's text. The list is kept together with the item, because the
    // item's place can be asked from its own list alone.
    for (QListWidget* list : dialog->findChildren<QListWidget*>()) {
        if (list->accessibleName() == "Chain")
            chain = list;
        else if (QListWidgetItem* named = list->findItems(page, Qt::MatchExactly).value(0))
            names = list, item = named;
    }
    QAbstractButton* add = nullptr;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->accessibleName() == "Add" && b->isVisible())
            add = b;
    if (!item || !chain || !add) {
        ADD_FAILURE() << "no page " << page.toStdString() << ", chain or Add button";
        // No chain has this length, so the caller's comparison fails too.
        return -1;
    }
    // An item scrolled out of sight has a rectangle outside the viewport, where the click would
    // miss it. Item rectangles are in viewport coordinates, which is why the viewport gets the
    // click and not the list.
    names->scrollToItem(item);
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(item).center());
    QTest::mouseClick(add, Qt::LeftButton);
    return chain->count();
}

TEST_F(PainterDialogs, OutputOptionsEditTheDocumentsOwnOutputsOkKeepsTheEditAndCancelDropsIt)
{
    testsupport::AnswerPrompts prompts;
    open({picturePath});
    // A reference to the document's own outputs, so the lengths read below follow what the sheet
    // writes back. They are compared with the length at the start, whatever chain the document
    // begins with.
    COutputs& outputs = doc->GetOutputs();
    const int before = int(outputs.m_Result.size());

    int chainShown = -1;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        chainShown = addToChain(dialog, "Clipboard");
        dialog->grab().save(ArtifactPath("painter-output-options.png"));
        press(dialog, "OK");
    });
    clickRibbon(ID_OUTPUT_OPTIONS);
    ASSERT_TRUE(*ran) << "Output Options opened no sheet";
    EXPECT_EQ(chainShown, before + 1);
    ASSERT_EQ(int(outputs.m_Result.size()), before + 1);
    EXPECT_EQ(outputs.m_Result.back()->GetOutputKind(), OutputKind::Clipboard);

    // The document's outputs now run the new chain: the picture reaches the clipboard.
    QApplication::clipboard()->clear();
    clickRibbon(ID_OUTPUT_NOW);
    // The clipboard was emptied before the command, so an image there can't be a leftover.
    ASSERT_TRUE(apptest::WaitUntil([] { return !QApplication::clipboard()->image().isNull(); }));
    const QImage sent = QApplication::clipboard()->image();
    EXPECT_EQ(sent.size(), QSize(120, 90));
    // The middle of the 120 x 90 picture. The mask drops the alpha byte, so the comparison is of
    // the colour alone.
    EXPECT_EQ(sent.pixel(60, 45) & 0xFFFFFF, qRgb(20, 120, 200) & 0xFFFFFF);

    // Cancel drops what was added in the sheet.
    chainShown = -1;
    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        chainShown = addToChain(dialog, "Clipboard");
        press(dialog, "Cancel");
    });
    clickRibbon(ID_OUTPUT_OPTIONS);
    ASSERT_TRUE(*ran);
    // The sheet starts from the kept chain of before + 1 and shows one more after the addition,
    // while the document's own list below stays at before + 1.
    EXPECT_EQ(chainShown, before + 2);
    EXPECT_EQ(int(outputs.m_Result.size()), before + 1);
}

// --- painter options --------------------------------------------------------------------------------

// What the options sheet showed.
struct Shown
{
    QString level;
    // A COLORREF has red in its lowest byte: 0x3366CC is red 0xCC, green 0x66 and blue 0x33, the
    // reverse of a QRgb.
    COLORREF colour = 0;
};

// Types the undo level and picks the colour in the options sheet; what it showed before.
Shown editOptions(QWidget* dialog, const QString& level, COLORREF colour)
{
    Shown shown;
    auto* edit = dialog->findChild<QLineEdit*>();
    auto* button = dialog->findChild<CBCGPColorButton*>();
    if (!edit || !button) {
        ADD_FAILURE() << "the sheet has no undo level or colour";
        return shown;
    }
    // Read before anything is changed, so the result tells what the program had stored and not
    // what is typed next.
    shown = {edit->text(), button->GetColor()};
    // With the old text selected the first key replaces it; otherwise "3" would be added to "25".
    edit->selectAll();
    QTest::keyClicks(edit, level);
    // Set directly on the button, without its popup. The canvas colour test goes through the
    // popup's cells.
    button->SetColor(colour);
    return shown;
}

TEST_F(PainterDialogs, PainterOptionsSetTheUndoLevelAndEveryViewsBackgroundAndCancelKeepsThem)
{
    const QString second = writePicture("second.png", {40, 30}, qRgb(0, 0, 0));
    open({picturePath});
    frame->OpenDroppedFiles({second});
    // The second file is now the active one, so the fixture's pointers move to it. The view of the
    // first file is looked up below as the one that isn't active, to show that the options reach
    // it as well.
    doc = frame->GetActivePainterDoc();
    view = frame->GetActivePainterView();
    ASSERT_TRUE(doc && view);
    CPainterView* other = nullptr;
    for (CMDIChildWnd* child : frame->GetChildFrames())
        if (auto* v = dynamic_cast<CPainterView*>(child->GetActiveView()); v && v != view)
            other = v;
    ASSERT_NE(other, nullptr);
    // The preference before any edit, which the sheet must show as its first text.
    ASSERT_EQ(doc->GetUndoLevelPreference(), 25);
    const COLORREF background = view->GetBackgroundSetting();

    QString title;
    Shown shown;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        title = dialog->windowTitle();
        shown = editOptions(dialog, "3", 0x3366CC);
        dialog->grab().save(ArtifactPath("painter-options.png"));
        press(dialog, "OK");
    });
    // Two armed steps work together here: the menu's step clicks the item, the item opens the
    // sheet, and the step armed above runs inside the sheet's loop.
    clickMainMenu("Opt&ions");
    ASSERT_TRUE(*ran) << "Options opened no sheet";
    EXPECT_EQ(title, "Painter Setting");
    EXPECT_EQ(shown.level, "25");
    EXPECT_EQ(shown.colour, background);

    // The level holds at once: five rotations leave three steps to undo.
    EXPECT_EQ(doc->GetUndoLevelPreference(), 3);
    for (int i = 0; i < 5; ++i)
        rotateRight();
    EXPECT_EQ(doc->GetCanvas().GetUndoCount(), 3);
    // The default of 0 differs from the expected value, so a level that was never stored can't
    // pass.
    EXPECT_EQ(appprofile::GetProfileInt("Undo Redo", "Level", 0), 3u);
    // Both views hold the colour, so whichever closes last keeps it stored.
    EXPECT_EQ(view->GetBackgroundSetting(), COLORREF(0x3366CC));
    EXPECT_EQ(other->GetBackgroundSetting(), COLORREF(0x3366CC));

    // Shown again as stored; Cancel changes nothing.
    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        // The values typed here differ from the stored ones, so a Cancel that kept them would show
        // in the checks below.
        shown = editOptions(dialog, "60", 0x00FF00);
        press(dialog, "Cancel");
    });
    clickMainMenu("Opt&ions");
    ASSERT_TRUE(*ran);
    EXPECT_EQ(shown.level, "3");
    EXPECT_EQ(shown.colour, COLORREF(0x3366CC));
    EXPECT_EQ(doc->GetUndoLevelPreference(), 3);
    // The preference and the level that the canvas works with are two values, and Cancel has to
    // leave both.
    EXPECT_EQ(doc->GetCanvas().GetUndoLevel(), 3);

    // Closed, every view writes the colour it holds: the new one.
    Shutdown();
    // Read after the shutdown, because the views write their colour as they close. The cancelled
    // 0x00FF00 must not be here.
    EXPECT_EQ(appprofile::GetProfileInt("Settings", "Background", 0), 0x3366CCu);
}

// --- inserting a picture file -----------------------------------------------------------------------

TEST_F(PainterDialogs, InsertImageFileAsksForAPictureAndAddsItAsALayerWithUndo)
{
    const QString stamp = writePicture("stamp.png", {30, 20}, kStampColour);
    // The program's own image file dialog, answered by typing the name as a person does.
    SetPromptAnswerer(&AnswerWithDialogs);
    open({picturePath});
    FCObjCanvas& canvas = doc->GetCanvas();
    const int layers = canvas.GetLayerCount();
    const int steps = canvas.GetUndoCount();

    QString title;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        // Should this fail, the step ends and whenShown rejects the dialog, so the test doesn't
        // hang in it.
        ASSERT_NE(files, nullptr);
        title = files->windowTitle();
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
        // The name that Qt's own file dialog gives its name field. A native dialog of the platform
        // would have no such child.
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // The user goes to the picture's folder and types its name.
        files->setDirectory(QFileInfo(stamp).absolutePath());
        QTest::keyClicks(name, QFileInfo(stamp).fileName());
        // The dialog reads the folder in the background, so Return is held back until the typed
        // name resolves to the full path of the stamp.
        ASSERT_TRUE(apptest::WaitUntil([&] {
            return files->selectedFiles().value(0) == QFileInfo(stamp).absoluteFilePath();
        }));
        // Taken before Return, which closes the dialog.
        dialog->grab().save(ArtifactPath("painter-insert-image-file.png"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    clickRibbon(ID_INSERT_IMAGE_FILE);
    ASSERT_TRUE(*ran) << "Insert Image File asked for no file";
    EXPECT_FALSE(title.isEmpty());

    // A layer of its own holding the picture, one step to undo, with the stamp tool chosen.
    ASSERT_EQ(canvas.GetLayerCount(), layers + 1);
    EXPECT_EQ(canvas.GetUndoCount(), steps + 1);
    EXPECT_EQ(view->GetToolKind(), kStampToolKind);
    FCObjLayer* layer = canvas.GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    // The picture (with the stamp style's shadow beside it) from the canvas point under the
    // middle of the view: the canvas's centre, as the whole canvas is in view.
    EXPECT_EQ(layer->GetGraphObjPos().x, 60);
    EXPECT_EQ(layer->GetGraphObjPos().y, 45);
    // At least the picture's size and not exactly it, as the shadow makes the layer larger.
    ASSERT_GE(layer->Width(), 30);
    ASSERT_GE(layer->Height(), 20);
    // The first pixel, the middle and the last pixel of the 30 x 20 picture, the last at 30 - 1
    // and 20 - 1.
    for (const QPoint at : {QPoint(0, 0), QPoint(15, 10), QPoint(29, 19)}) {
        const BYTE* p = layer->GetBits(at.x(), at.y());
        // The layer's bytes lie in the order blue, green, red, alpha, while qRgba takes red first.
        EXPECT_EQ(qRgba(p[2], p[1], p[0], p[3]), kStampColour) << at.x() << "," << at.y();
    }
    view->GetSafeHwnd()->window()->grab().save(ArtifactPath("painter-inserted-image.png"));

    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    // One undo takes the whole insertion back, which matches the single step counted above.
    EXPECT_EQ(canvas.GetLayerCount(), layers);

    // Cancelled, nothing is inserted.
    ran = whenShown(modalDialog, [&](QWidget* dialog) { press(dialog, "Cancel"); });
    clickRibbon(ID_INSERT_IMAGE_FILE);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(canvas.GetLayerCount(), layers);
}

// --- the document's own dialogs ---------------------------------------------------------------------

const QRgb kLeftColour = qRgb(255, 0, 0);
const QRgb kRightColour = qRgb(0, 0, 255);

// A picture whose left half is red and right half blue.
QString writeSplitPicture(const QString& name, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    // The whole picture gets the right colour first and the loops paint the left half over it. The
    // half is width / 2 rounded down: columns 0 to 49 of 100 are red and 50 to 99 blue.
    img.fill(kRightColour);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            img.setPixel(x, y, kLeftColour);
    const QString path = testsupport::TempPath(name);
    img.save(path, "PNG");
    return path;
}

// The pixel's colour from the bytes blue, green, red. The alpha is left out and qRgb sets 255, so
// the result compares directly with the colour constants.
QRgb layerPixelOf(const FCObjImage& img, int x, int y)
{
    const BYTE* p = img.GetBits(x, y);
    return qRgb(p[2], p[1], p[0]);
}

// The first child of the type whose accessible name matches exactly, colon included. A missing
// control is reported here and gives null, so a caller that goes on to use the pointer has to
// check it.
template <class W>
W* named(QWidget* dialog, const QString& name)
{
    for (W* w : dialog->findChildren<W*>())
        if (w->accessibleName() == name)
            return w;
    ADD_FAILURE() << "no control " << name.toStdString();
    return nullptr;
}

// Replaces the field's text by typing, as a person does.
void retype(QLineEdit* edit, const QString& text)
{
    // named has already reported the missing field.
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The messages the program showed, in order, one a line.
std::string messages(const testsupport::AnswerPrompts& prompts)
{
    // The texts come in the order of the requests. Comparing the joined text as a whole shows that
    // the expected messages came and that no other message box did.
    QStringList texts;
    for (const PromptRequest& r : prompts.Of(PromptRequest::MessageBox))
        texts << r.text;
    return texts.join('\n').toStdString();
}

// Adds the recorder of the prompts and short ways to the active document. The recorder is a
// member, so it is in place before open starts the program and covers the whole test.
class PainterDocumentDialogs : public PainterDialogs
{
protected:
    // Whether the command is on, as its update handler says.
    bool enabled(UINT id) { return apptest::CommandEnabled(*frame, id); }
    FCObjCanvas& canvas() { return doc->GetCanvas(); }
    // Looked up anew at each call, so a check after a resize, an undo or another file sees the
    // layer that is current then. A current layer must exist, as the pointer isn't checked.
    FCObjLayer& layer() { return *canvas().GetCurrentLayer(); }

    testsupport::AnswerPrompts prompts;
};

TEST_F(PainterDocumentDialogs, UndoLevelRefusesALevelOutOfRangeAndOkGivesTheDocumentItsLevel)
{
    open({picturePath});
    const QString start = QString::number(canvas().GetUndoLevel());

    QString title, shown;
    bool stayedOpen = false;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        title = dialog->windowTitle();
        auto* level = named<QLineEdit>(dialog, "Undo Level:");
        ASSERT_NE(level, nullptr);
        shown = level->text();
        // One above the highest level allowed. The dialog has to stay open, and the same field is
        // then corrected to 3 and accepted.
        retype(level, "10000");
        press(dialog, "OK");
        stayedOpen = dialog->isVisible();
        retype(level, "3");
        dialog->grab().save(ArtifactPath("painter-undo-level.png"));
        press(dialog, "OK");
    });
    clickRibbon(ID_UNDO_LEVEL);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(title, "Undo/Redo Level");
    EXPECT_EQ(shown, start);
    EXPECT_TRUE(stayedOpen);
    // The refusal is told once for the wrong level, and the corrected one brings no message.
    EXPECT_EQ(messages(prompts), "Please enter an integer between 0 and 9999.");
    EXPECT_EQ(canvas().GetUndoLevel(), 3);
    // Five rotations leave three steps to undo.
    for (int i = 0; i < 5; ++i)
        rotateRight();
    EXPECT_EQ(canvas().GetUndoCount(), 3);

    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        auto* level = named<QLineEdit>(dialog, "Undo Level:");
        ASSERT_NE(level, nullptr);
        shown = level->text();
        retype(level, "9");
        press(dialog, "Cancel");
    });
    clickRibbon(ID_UNDO_LEVEL);
    ASSERT_TRUE(*ran);
    // The dialog starts from the document's present level, not from the one it showed the first
    // time.
    EXPECT_EQ(shown, "3");
    EXPECT_EQ(canvas().GetUndoLevel(), 3);

    // The dialog's whole range reaches the document, above the options page's 100 too.
    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        retype(named<QLineEdit>(dialog, "Undo Level:"), "150");
        press(dialog, "OK");
    });
    clickRibbon(ID_UNDO_LEVEL);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(canvas().GetUndoLevel(), 150);
}

// What the size dialog showed: width, height, width and height percent.
QStringList sizeFields(QWidget* dialog)
{
    QStringList texts;
    // The order of the names is the order in which the tests list the expected texts. A field that
    // isn't found is left out, which makes the list shorter and the comparison fail.
    for (const char* name : {"Width:", "Height:", "WScale:", "HScale:"})
        if (auto* edit = named<QLineEdit>(dialog, name))
            texts << edit->text();
    return texts;
}

TEST_F(PainterDocumentDialogs, ResizeStretchesTheLayerToTheTypedSizeWithTheChosenQuality)
{
    open({writeSplitPicture("split.png", {100, 50})});
    const int steps = canvas().GetUndoCount();

    QStringList shown, afterPercent;
    QString heightUnkept;
    // Starts as true and is combined with each refusal, so closing at either of the two wrong
    // sizes leaves it false.
    bool keep = false, best = false, stayedOpen = true;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Image Size");
        shown = sizeFields(dialog);
        auto* aspect = named<QCheckBox>(dialog, "Keep Aspect Ratio");
        auto* bestRadio = named<QRadioButton>(dialog, "Best");
        ASSERT_TRUE(aspect && bestRadio);
        keep = aspect->isChecked();
        best = bestRadio->isChecked();
        // Half the width in percent with the aspect kept halves both sides.
        retype(named<QLineEdit>(dialog, "WScale:"), "50");
        // The layer is 100 x 50: half of the width is 50, and the kept aspect takes the height to
        // 25 and both percentages to 50.
        afterPercent = sizeFields(dialog);
        // A side of 0 and a size over 200 MB are refused; the dialog stays.
        retype(named<QLineEdit>(dialog, "Width:"), "0");
        press(dialog, "OK");
        stayedOpen = stayedOpen && dialog->isVisible();
        aspect->setFocus();
        // The space key toggles the focused check box, which turns the aspect off for the sizes
        // typed from here on.
        QTest::keyClick(aspect, Qt::Key_Space);
        // Without the aspect the other side stays as it was.
        retype(named<QLineEdit>(dialog, "Width:"), "20000");
        // The height is 0 because the width of 0 typed earlier, with the aspect still kept, took
        // it along. Were the aspect still on, 20000 would have changed it again.
        heightUnkept = named<QLineEdit>(dialog, "Height:")->text();
        retype(named<QLineEdit>(dialog, "Height:"), "10000");
        // 20000 x 10000 is 200 million pixels, at four bytes each 800 million bytes and so well
        // over the limit.
        press(dialog, "OK");
        stayedOpen = stayedOpen && dialog->isVisible();
        retype(named<QLineEdit>(dialog, "Width:"), "50");
        retype(named<QLineEdit>(dialog, "Height:"), "25");
        QTest::mouseClick(named<QRadioButton>(dialog, "Good"), Qt::LeftButton);
        dialog->grab().save(ArtifactPath("painter-image-size.png"));
        press(dialog, "OK");
    });
    clickRibbon(ID_LAYER_RESIZE);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(shown, (QStringList{"100", "50", "100", "100"}));
    EXPECT_TRUE(keep);
    EXPECT_TRUE(best);
    EXPECT_EQ(afterPercent, (QStringList{"50", "25", "50", "50"}));
    EXPECT_EQ(heightUnkept, "0");
    EXPECT_TRUE(stayedOpen);
    // One message for each refused OK, in the order of the two attempts.
    EXPECT_EQ(messages(prompts), "Image width/height must > 0\nImage size is too big!");

    // "Good" takes the nearest pixel: the halves stay pure and meet exactly in the middle.
    ASSERT_EQ(layer().Width(), 50);
    ASSERT_EQ(layer().Height(), 25);
    EXPECT_EQ(canvas().GetUndoCount(), steps + 1);
    // Row 12 is the middle one of the 25 rows. Halving 100 columns puts the border between column
    // 24 and column 25.
    for (int x = 0; x < 50; ++x)
        ASSERT_EQ(layerPixelOf(layer(), x, 12), x < 25 ? kLeftColour : kRightColour) << x;
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    // Back at 100 x 50, which the percentages of the next round refer to.
    ASSERT_EQ(layer().Width(), 100);

    // "Best" (the preset quality) blends where the halves meet.
    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        // The opened dialog keeps the aspect again, so typing the height's percentage doubles the
        // width too: 100 x 50 becomes 200 x 100.
        retype(named<QLineEdit>(dialog, "HScale:"), "200");
        afterPercent = sizeFields(dialog);
        press(dialog, "OK");
    });
    clickRibbon(ID_LAYER_RESIZE);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(afterPercent, (QStringList{"200", "100", "200", "200"}));
    ASSERT_EQ(layer().Width(), 200);
    ASSERT_EQ(layer().Height(), 100);
    int blended = 0;
    for (int x = 0; x < 200; ++x) {
        const QRgb c = layerPixelOf(layer(), x, 50);
        // Adds 1 for a pixel that is neither pure colour. At least one must be found near the
        // middle, while the two ends of the row, far from the border, stay pure.
        blended += c != kLeftColour && c != kRightColour;
    }
    EXPECT_GT(blended, 0);
    EXPECT_EQ(layerPixelOf(layer(), 0, 50), kLeftColour);
    EXPECT_EQ(layerPixelOf(layer(), 199, 50), kRightColour);

    // Cancel leaves the layer.
    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        retype(named<QLineEdit>(dialog, "Width:"), "10");
        press(dialog, "Cancel");
    });
    clickRibbon(ID_LAYER_RESIZE);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(layer().Width(), 200);
}

TEST_F(PainterDocumentDialogs, ExpandGrowsTheCanvasByTheFourMarginsAndRefusesOneOutOfRange)
{
    open({picturePath}); // 120 x 90
    const QRgb picture = qRgb(20, 120, 200);

    QStringList shown;
    bool stayedOpen = false;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Border");
        for (const char* side : {"Top", "Left", "Right", "Bottom"})
            if (auto* edit = named<QLineEdit>(dialog, side))
                shown << edit->text();
        // The field is checked as it is typed and again on OK.
        retype(named<QLineEdit>(dialog, "Top"), "600");
        press(dialog, "OK");
        stayedOpen = dialog->isVisible();
        retype(named<QLineEdit>(dialog, "Top"), "20");
        // A lone minus sign is no number yet: the sign goes in front of the typed 5.
        auto* left = named<QLineEdit>(dialog, "Left");
        retype(left, "5");
        // Typed after the digit the result is "-5" without the field ever holding the bare sign,
        // which the check on typing would refuse.
        QTest::keyClick(left, Qt::Key_Home);
        QTest::keyClick(left, Qt::Key_Minus);
        // The right margin is set with its slider, twenty steps up from 10.
        auto* slider = named<QSlider>(dialog, "Right slider");
        ASSERT_NE(slider, nullptr);
        slider->setFocus();
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(slider, Qt::Key_Right);
        // The slider and the field show one value, so moving the slider must change the text.
        EXPECT_EQ(named<QLineEdit>(dialog, "Right")->text(), "30");
        dialog->grab().save(ArtifactPath("painter-canvas-border.png"));
        press(dialog, "OK");
    });
    clickRibbon(ID_CANVAS_EXPAND);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(shown, (QStringList{"10", "10", "10", "10"}));
    EXPECT_TRUE(stayedOpen);
    // Two messages and no more: the later 20, -5 and 30 are accepted without one.
    EXPECT_EQ(messages(prompts), "Please enter an integer between -500 and 500.\n"
                                 "Please enter an integer between -500 and 500.");

    // 120 - 5 + 30 wide and 90 + 20 + 10 high, the picture 5 cut at the left and 20 down.
    ASSERT_EQ(canvas().Width(), 145);
    ASSERT_EQ(canvas().Height(), 120);
    FCObjImage flat;
    // The layers are merged into one image of the canvas's size, so the points below are canvas
    // coordinates and the new border shows as the white background.
    FlattenCanvasLayers(canvas(), flat);
    ASSERT_EQ(flat.Width(), 145);
    const QRgb white = qRgb(255, 255, 255);
    // The picture now covers columns 0 to 114 and rows 20 to 109: 120 columns less the 5 cut off,
    // and 90 rows moved down by 20. The points come in pairs on both sides of the top, right and
    // bottom edges, and the last one is the canvas's far corner.
    const struct
    {
        int x, y;
        QRgb colour;
    } points[] = {{0, 19, white},   {0, 20, picture},   {114, 20, picture}, {115, 20, white},
                  {114, 109, picture}, {114, 110, white}, {144, 119, white}};
    for (const auto& p : points)
        EXPECT_EQ(layerPixelOf(flat, p.x, p.y), p.colour) << p.x << "," << p.y;

    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        retype(named<QLineEdit>(dialog, "Bottom"), "100");
        press(dialog, "Cancel");
    });
    clickRibbon(ID_CANVAS_EXPAND);
    ASSERT_TRUE(*ran);
    // With the cancelled bottom margin of 100 it would be 220.
    EXPECT_EQ(canvas().Height(), 120);
}

TEST_F(PainterDocumentDialogs, CanvasColourTakesThePickedColourAndTransparencyAndCancelKeepsThem)
{
    open({picturePath});
    // Wide enough for the Edit tab's last panel, which a narrow ribbon folds away.
    frame->GetSafeHwnd()->resize(1900, 1000);
    COLORREF picked = 0;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        auto* button = dialog->findChild<CBCGPColorButton*>();
        ASSERT_NE(button, nullptr);
        // The step owns the popup and destroys it on leaving. It is built but not shown, and
        // clicking a cell of it still has to set the button's colour.
        std::unique_ptr<QMenu> popup(button->BuildPopup());
        const auto cells = popup->findChildren<QToolButton*>();
        // The cell with index 5 is used next, so at least six are needed.
        ASSERT_GT(cells.size(), 5);
        cells[5]->click();
        picked = button->GetColor();
        QTest::mouseClick(named<QCheckBox>(dialog, "Background is transparent"), Qt::LeftButton);
        dialog->grab().save(ArtifactPath("painter-canvas-colour.png"));
        press(dialog, "OK");
    });
    clickRibbon(ID_CANVAS_COLOR);
    ASSERT_TRUE(*ran);
    // Makes sure that the click picked something: 0 is the start value, and also the default of
    // the profile read below.
    ASSERT_NE(picked, 0u);
    // The colour and the transparency belong to the document class and not to one document, so
    // they are read without an object, and they are stored in the profile at once.
    EXPECT_EQ(CPainterDoc::GetCanvasBackground(), picked);
    EXPECT_TRUE(CPainterDoc::IsTransparentBackground());
    EXPECT_EQ(appprofile::GetProfileInt("doc property", "Background", 0), picked);
    EXPECT_EQ(appprofile::GetProfileInt("doc property", "Transparent", 0), 1u);

    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        auto* button = dialog->findChild<CBCGPColorButton*>();
        ASSERT_NE(button, nullptr);
        button->SetColor(0x00FF00);
        press(dialog, "Cancel");
    });
    clickRibbon(ID_CANVAS_COLOR);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(CPainterDoc::GetCanvasBackground(), picked);
}

// The histogram's value fields: range, count, average, pixels and percentile.
QStringList histogramFields(QWidget* dialog)
{
    // The order of the names is the order of the expected lists. The names are matched exactly,
    // and "Average" has no colon.
    QStringList texts;
    for (const char* name : {"Range:", "Count:", "Average", "Pixels:", "Percentile:"})
        if (auto* label = named<QLabel>(dialog, name))
            texts << label->text();
    return texts;
}

TEST_F(PainterDocumentDialogs, HistogramShowsTheRangeDraggedAcrossItsPictureAndResetsItPerChannel)
{
    // 60 x 90 red pixels of luminance 76 (255 x 30 / 100) beside 60 x 90 blue ones of 28.
    open({writeSplitPicture("split.png", {120, 90})});
    ASSERT_TRUE(enabled(ID_HISTOGRAM));

    QStringList atStart, dragged, clicked, red;
    QImage display;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Histogram");
        atStart = histogramFields(dialog);
        auto* picture = named<QWidget>(dialog, "Histogram picture");
        ASSERT_NE(picture, nullptr);
        // The bars start at the inner corner of the picture with one pixel for each level, so the
        // distance from the origin is the level.
        const QPoint origin = picture->contentsRect().topLeft();
        // Dragged from level 200 down to level 50.
        QTest::mousePress(picture, Qt::LeftButton, {}, origin + QPoint(200, 40));
        QTest::mouseMove(picture, origin + QPoint(50, 40));
        QTest::mouseRelease(picture, Qt::LeftButton, {}, origin + QPoint(50, 40));
        dragged = histogramFields(dialog);
        // Grabbed while the dragged range is still selected, as the click and the channel change
        // below replace it.
        display = picture->grab().toImage();
        dialog->grab().save(ArtifactPath("painter-histogram.png"));
        // A click without a drag selects one level.
        QTest::mouseClick(picture, Qt::LeftButton, {}, origin + QPoint(28, 40));
        clicked = histogramFields(dialog);
        auto* channel = named<QComboBox>(dialog, "Channel");
        ASSERT_NE(channel, nullptr);
        // The second entry is the red channel. Changing the channel must also put the range back
        // from the single level to 0 .. 255.
        channel->setCurrentIndex(1);
        red = histogramFields(dialog);
        press(dialog, "OK");
    });
    frame->SendMessage(WM_COMMAND, ID_HISTOGRAM);
    ASSERT_TRUE(*ran);
    // The average of the whole image: (5400 x 76 + 5400 x 28) / 10800.
    EXPECT_EQ(atStart, (QStringList{"0 .. 255", "10800", "52", "10800", "100 %"}));
    // Red's level 76 lies within 50 .. 200 and blue's 28 doesn't, which leaves 5400 of the 10800
    // pixels, or 50 %, with an average of 76.
    EXPECT_EQ(dragged, (QStringList{"50 .. 200", "5400", "76", "10800", "50 %"}));
    EXPECT_EQ(clicked, (QStringList{"28 .. 28", "5400", "28", "10800", "50 %"}));
    // In the red channel half of the pixels are 255 and half are 0. The average is 127.5 and is
    // shown as 127, without rounding up.
    EXPECT_EQ(red, (QStringList{"0 .. 255", "10800", "127", "10800", "100 %"}));
    // Inside the range the picture is inverted: white above the bars turns black.
    const QPoint inside = QPoint(100, 5) + QPoint(1, 1);
    const QPoint outside = QPoint(220, 5) + QPoint(1, 1);
    EXPECT_EQ(display.pixel(inside) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(display.pixel(outside) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PainterDocumentDialogs, LayerPropertiesFromTheContextMenuApplyEachEditAsAnUndoStep)
{
    open({picturePath});
    const int steps = canvas().GetUndoCount();
    // Kept from before the edit, because both the key to press and the expected texts depend on
    // it.
    const int locked = layer().Locked;

    QStringList rows;
    bool sizeDisabled = false;
    auto menuRan = whenShown(
        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
        [&](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            for (QAction* a : menu->actions())
                if (a->text() == "Image Layer Properties...") {
                    // The popup is hidden before the action runs. The action opens a modal dialog
                    // and returns after it has closed, and a popup still open would take the mouse
                    // clicks meant for the dialog.
                    menu->hide();
                    return a->trigger();
                }
            ADD_FAILURE() << "no layer properties in the context menu";
        });
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Layer Properties");
        auto* tree = named<QTreeWidget>(dialog, "Property grid");
        ASSERT_NE(tree, nullptr);
        QHash<QString, QTreeWidgetItem*> items;
        // The grid has two levels: groups at the top and the properties below them. The rows are
        // collected in the grid's order before any edit, and the table finds a property's item by
        // its name.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j) {
                QTreeWidgetItem* item = tree->topLevelItem(i)->child(j);
                items[item->text(0)] = item;
                rows << item->text(0) + "=" + item->text(1);
            }
        sizeDisabled = items["Width"]->isDisabled() && items["Height"]->isDisabled();
        const auto valueCell = [&](const QString& name) {
            // An item's rectangle covers the whole row. Moving its left edge to the second column
            // puts the centre into the value cell, away from the name.
            QRect r = tree->visualItemRect(items[name]);
            r.setLeft(tree->columnViewportPosition(1));
            return r.center();
        };
        // The locked flag flips in its list.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, valueCell("Locked"));
        // Looked up after the click on the cell, which is what brings up the editor for that
        // property.
        auto* flag = named<QComboBox>(dialog, "Locked");
        ASSERT_NE(flag, nullptr);
        // True stands above False in the list, so a locked layer needs one step down and an
        // unlocked one a step up.
        QTest::keyClick(flag, locked ? Qt::Key_Down : Qt::Key_Up);
        // The position takes a negative number.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, valueCell("X"));
        auto* x = named<QLineEdit>(dialog, "X");
        ASSERT_NE(x, nullptr);
        retype(x, "-7");
        // Return has to finish the edit in the cell without reaching the dialog's OK button.
        QTest::keyClick(x, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << "Enter in the grid closed the dialog";
        // Ten steps down the opacity slider.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, valueCell("Alpha"));
        auto* alpha = named<QSlider>(dialog, "Alpha");
        ASSERT_NE(alpha, nullptr);
        // Each key press moves the slider by one and is an edit of its own, so the opacity goes
        // from 100 to 90 in ten undo steps.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(alpha, Qt::Key_Left);
        dialog->grab().save(ArtifactPath("painter-layer-properties.png"));
        press(dialog, "OK");
    });
    QWidget* viewport = view->GetViewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->rect().center());
    // The right click may return before the menu's step has opened the dialog, so the test waits
    // for the dialog's step.
    ASSERT_TRUE(apptest::WaitUntil([&] { return *ran; }));
    EXPECT_TRUE(*menuRan);
    // Joined into one text, so a failure prints the whole grid. The expected values are those from
    // before the edits, except the name, which isn't edited.
    EXPECT_EQ(rows.join('|').toStdString(),
              (QStringList{"Name=" + QString::fromStdString(layer().Name),
                                 "Type=Image Layer", "Visible=True", "Limited=False",
                                 QString("Locked=") + (locked ? "True" : "False"), "Alpha=100",
                                 "X=0", "Y=0", "Width=120", "Height=90"})
                  .join('|')
                  .toStdString());
    EXPECT_TRUE(sizeDisabled);
    EXPECT_EQ(layer().Locked, locked ? 0 : 1);
    EXPECT_EQ(layer().GetGraphObjPos().x, -7);
    EXPECT_EQ(layer().GetGraphObjPos().y, 0);
    EXPECT_EQ(layer().Alpha, 90);
    // One step for the locked flag, one for X and ten for the opacity.
    EXPECT_EQ(canvas().GetUndoCount(), steps + 12);
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    // Undo goes back by a single slider step, from 90 to 91, and not to the 100 before the slider
    // was touched.
    EXPECT_EQ(layer().Alpha, 91);
}

TEST_F(PainterDocumentDialogs, GoToOpensTheFileChosenInTheListOfTheFolder)
{
    // The names fix the order expected in the list: these two come before picture.png, which the
    // fixture writes into the same folder.
    const QString first = writePicture("a-first.png", {30, 20}, qRgb(200, 0, 0));
    const QString chosen = writePicture("c-chosen.png", {40, 30}, qRgb(0, 160, 0));
    open({first});
    ASSERT_TRUE(enabled(ID_GOTO_IMAGE));

    QStringList listed;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Goto the special Image");
        auto* list = named<QListWidget>(dialog, "Files");
        ASSERT_NE(list, nullptr);
        // The items hold full paths. The file names alone are kept for the comparison, as the
        // folder's path isn't fixed.
        for (int i = 0; i < list->count(); ++i)
            listed << QFileInfo(list->item(i)->text()).fileName();
        const QList<QListWidgetItem*> found =
            list->findItems(QFileInfo(chosen).absoluteFilePath(), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found[0]).center());
        dialog->grab().save(ArtifactPath("painter-go-to-file.png"));
        press(dialog, "OK");
    });
    frame->SendMessage(WM_COMMAND, ID_GOTO_IMAGE);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(listed, (QStringList{"a-first.png", "c-chosen.png", "picture.png"}));
    // Read through the same document pointer, so the chosen file has replaced the first one in its
    // document.
    EXPECT_EQ(doc->GetPathName(), QFileInfo(chosen).absoluteFilePath());
    ASSERT_EQ(canvas().Width(), 40);
    EXPECT_EQ(layerPixelOf(layer(), 5, 5), qRgb(0, 160, 0));

    ran = whenShown(modalDialog, [&](QWidget* dialog) { press(dialog, "Cancel"); });
    frame->SendMessage(WM_COMMAND, ID_GOTO_IMAGE);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(doc->GetPathName(), QFileInfo(chosen).absoluteFilePath());
}

TEST_F(PainterDocumentDialogs, NewImageAsksForSizeAndBackgroundAndRemembersThem)
{
    open({picturePath});
    // The number before the command, as the opened picture is already one of the documents.
    const int documents = int(app->PainterTemplate->GetDocuments().size());

    QStringList shown, preset;
    bool stayedOpen = false;
    auto ran = whenShown(modalDialog, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "New");
        for (const char* name : {"Width:", "Height:", "Resolution:"})
            if (auto* edit = named<QLineEdit>(dialog, name))
                shown << edit->text();
        // One below the smallest side of 8. The dialog refuses it and stays open for the rest of
        // the step.
        retype(named<QLineEdit>(dialog, "Width:"), "7");
        press(dialog, "OK");
        stayedOpen = dialog->isVisible();
        // A valid size that no expectation names, so the 800 checked later must come from the
        // preset.
        retype(named<QLineEdit>(dialog, "Width:"), "100");
        // Two steps down the presets: "640 x 480", then "800 x 600".
        auto* presets = named<QComboBox>(dialog, "Preset");
        ASSERT_NE(presets, nullptr);
        presets->setFocus();
        QTest::keyClick(presets, Qt::Key_Down);
        QTest::keyClick(presets, Qt::Key_Down);
        for (const char* name : {"Width:", "Height:"})
            preset << named<QLineEdit>(dialog, name)->text();
        QTest::mouseClick(named<QRadioButton>(dialog, "Transparent"), Qt::LeftButton);
        dialog->grab().save(ArtifactPath("painter-new-image.png"));
        press(dialog, "OK");
    });
    clickRibbon(ID_FILE_NEW_IMAGE);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(shown, (QStringList{"640", "480", "72"}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages(prompts), "Please enter an integer between 8 and 1048576.");
    EXPECT_EQ(preset, (QStringList{"800", "600"}));
    ASSERT_EQ(int(app->PainterTemplate->GetDocuments().size()), documents + 1);
    CPainterDoc* made = frame->GetActivePainterDoc();
    // The new image gets a document of its own and becomes the active one, while the fixture's
    // pointer still means the opened picture.
    ASSERT_NE(made, doc);
    EXPECT_EQ(made->GetCanvas().Width(), 800);
    EXPECT_EQ(made->GetCanvas().Height(), 600);
    ASSERT_NE(made->GetCanvas().GetCurrentLayer(), nullptr);
    // The fourth byte of a pixel is its alpha, and 0 is fully transparent.
    EXPECT_EQ(made->GetCanvas().GetCurrentLayer()->GetBits(10, 10)[3], 0) << "transparent";
    EXPECT_EQ(appprofile::GetProfileInt("doc property", "width", 0), 800u);
    EXPECT_EQ(appprofile::GetProfileInt("doc property", "height", 0), 600u);
    // The resolution is stored under the key "solution", and its value is the 72 that the dialog
    // offered and nobody changed.
    EXPECT_EQ(appprofile::GetProfileInt("doc property", "solution", 0), 72u);
    EXPECT_EQ(appprofile::GetProfileInt("doc property", "transparent", 0), 1u);

    // Shown again as stored; Cancel makes nothing.
    shown.clear();
    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        for (const char* name : {"Width:", "Height:"})
            shown << named<QLineEdit>(dialog, name)->text();
        press(dialog, "Cancel");
    });
    clickRibbon(ID_FILE_NEW_IMAGE);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(shown, (QStringList{"800", "600"}));
    EXPECT_EQ(int(app->PainterTemplate->GetDocuments().size()), documents + 1);
}

} // namespace
