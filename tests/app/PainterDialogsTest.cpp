// The editor's dialogs as a user reaches them, by clicking the ribbon and the main menu of the
// running editor: the output sheet on the document's own outputs, the painter options and the
// image file inserted as a stamp. Each dialog leaves a screenshot.

#include "editor/CPainterMainFrame.h"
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
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace editor_ids;

namespace {

constexpr UINT ID_OUTPUT_NOW = 40000;
constexpr UINT ID_ROTATE_RIGHT = 19067;
constexpr int kStampToolKind = 23;
const QRgb kStampColour = qRgb(250, 30, 60);

QString writePicture(const QString& name, QSize size, QRgb colour)
{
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
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* w = find();
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *ran = true;
            QPointer<QWidget> guard(w);
            step(w);
            if (guard && guard->isVisible()) {
                if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
                    dialog->reject();
                else
                    guard->close();
            }
        } else if (clock->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(50);
    return ran;
}

QWidget* modalDialog()
{
    return qobject_cast<QDialog*>(QApplication::activeModalWidget());
}

void press(QWidget* dialog, const QString& name)
{
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible() && b->text().remove('&') == name) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
    ADD_FAILURE() << "no button " << name.toStdString();
}

class PainterDialogs : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        picturePath = writePicture("picture.png", {120, 90}, qRgb(20, 120, 200));
    }

    void open(const QStringList& files)
    {
        Start(files);
        frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
        ASSERT_NE(frame, nullptr);
        doc = frame->GetActivePainterDoc();
        view = frame->GetActivePainterView();
        ASSERT_TRUE(doc && view);
        ASSERT_TRUE(apptest::WaitUntil([&] { return frame->GetSafeHwnd()->isVisible(); }));
    }

    // Clicks the ribbon element of the command on its tab, as a person does.
    void clickRibbon(UINT id)
    {
        CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
        CBCGPRibbonBaseElement* element = ribbon->FindByID(id);
        ASSERT_NE(element, nullptr) << id;
        QTest::mouseClick(element->GetParentPanel()->GetParentCategory()->GetTab(), Qt::LeftButton);
        frame->UpdateCmdUI(TRUE);
        auto* button = qobject_cast<QToolButton*>(element->GetWidget());
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(apptest::WaitUntil([&] { return button->isVisible(); })) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Opens the main menu from its button and clicks the item with the label.
    void clickMainMenu(const QString& label)
    {
        frame->UpdateCmdUI(TRUE);
        bool clicked = false;
        auto ran = whenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                             [&](QWidget* w) {
                                 auto* menu = static_cast<QMenu*>(w);
                                 for (QAction* a : menu->actions())
                                     if (a->text() == label && a->isEnabled()) {
                                         clicked = true;
                                         QTest::mouseClick(menu, Qt::LeftButton, {},
                                                           menu->actionGeometry(a).center());
                                         return;
                                     }
                             });
        QTest::mouseClick(frame->GetRibbonBar()->GetApplicationButton(), Qt::LeftButton);
        ASSERT_TRUE(apptest::WaitUntil([&] { return *ran; }));
        EXPECT_TRUE(clicked) << "no enabled item " << label.toStdString();
    }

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
        return -1;
    }
    names->scrollToItem(item);
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(item).center());
    QTest::mouseClick(add, Qt::LeftButton);
    return chain->count();
}

TEST_F(PainterDialogs, OutputOptionsEditTheDocumentsOwnOutputsOkKeepsTheEditAndCancelDropsIt)
{
    testsupport::AnswerPrompts prompts;
    open({picturePath});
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
    ASSERT_TRUE(apptest::WaitUntil([] { return !QApplication::clipboard()->image().isNull(); }));
    const QImage sent = QApplication::clipboard()->image();
    EXPECT_EQ(sent.size(), QSize(120, 90));
    EXPECT_EQ(sent.pixel(60, 45) & 0xFFFFFF, qRgb(20, 120, 200) & 0xFFFFFF);

    // Cancel drops what was added in the sheet.
    chainShown = -1;
    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        chainShown = addToChain(dialog, "Clipboard");
        press(dialog, "Cancel");
    });
    clickRibbon(ID_OUTPUT_OPTIONS);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(chainShown, before + 2);
    EXPECT_EQ(int(outputs.m_Result.size()), before + 1);
}

// --- painter options --------------------------------------------------------------------------------

// What the options sheet showed.
struct Shown
{
    QString level;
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
    shown = {edit->text(), button->GetColor()};
    edit->selectAll();
    QTest::keyClicks(edit, level);
    button->SetColor(colour);
    return shown;
}

TEST_F(PainterDialogs, PainterOptionsSetTheUndoLevelAndEveryViewsBackgroundAndCancelKeepsThem)
{
    const QString second = writePicture("second.png", {40, 30}, qRgb(0, 0, 0));
    open({picturePath});
    frame->OpenDroppedFiles({second});
    doc = frame->GetActivePainterDoc();
    view = frame->GetActivePainterView();
    ASSERT_TRUE(doc && view);
    CPainterView* other = nullptr;
    for (CMDIChildWnd* child : frame->GetChildFrames())
        if (auto* v = dynamic_cast<CPainterView*>(child->GetActiveView()); v && v != view)
            other = v;
    ASSERT_NE(other, nullptr);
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
    clickMainMenu("Opt&ions");
    ASSERT_TRUE(*ran) << "Options opened no sheet";
    EXPECT_EQ(title, "Painter Setting");
    EXPECT_EQ(shown.level, "25");
    EXPECT_EQ(shown.colour, background);

    // The level holds at once: five rotations leave three steps to undo.
    EXPECT_EQ(doc->GetUndoLevelPreference(), 3);
    for (int i = 0; i < 5; ++i)
        clickRibbon(ID_ROTATE_RIGHT);
    EXPECT_EQ(doc->GetCanvas().GetUndoCount(), 3);
    EXPECT_EQ(appprofile::GetProfileInt("Undo Redo", "Level", 0), 3u);
    // Both views hold the colour, so whichever closes last keeps it stored.
    EXPECT_EQ(view->GetBackgroundSetting(), COLORREF(0x3366CC));
    EXPECT_EQ(other->GetBackgroundSetting(), COLORREF(0x3366CC));

    // Shown again as stored; Cancel changes nothing.
    ran = whenShown(modalDialog, [&](QWidget* dialog) {
        shown = editOptions(dialog, "60", 0x00FF00);
        press(dialog, "Cancel");
    });
    clickMainMenu("Opt&ions");
    ASSERT_TRUE(*ran);
    EXPECT_EQ(shown.level, "3");
    EXPECT_EQ(shown.colour, COLORREF(0x3366CC));
    EXPECT_EQ(doc->GetUndoLevelPreference(), 3);
    EXPECT_EQ(doc->GetCanvas().GetUndoLevel(), 3);

    // Closed, every view writes the colour it holds: the new one.
    Shutdown();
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
        ASSERT_NE(files, nullptr);
        title = files->windowTitle();
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // The user goes to the picture's folder and types its name.
        files->setDirectory(QFileInfo(stamp).absolutePath());
        QTest::keyClicks(name, QFileInfo(stamp).fileName());
        ASSERT_TRUE(apptest::WaitUntil([&] {
            return files->selectedFiles().value(0) == QFileInfo(stamp).absoluteFilePath();
        }));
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
    ASSERT_GE(layer->Width(), 30);
    ASSERT_GE(layer->Height(), 20);
    for (const QPoint at : {QPoint(0, 0), QPoint(15, 10), QPoint(29, 19)}) {
        const BYTE* p = layer->GetBits(at.x(), at.y());
        EXPECT_EQ(qRgba(p[2], p[1], p[0], p[3]), kStampColour) << at.x() << "," << at.y();
    }
    view->GetSafeHwnd()->window()->grab().save(ArtifactPath("painter-inserted-image.png"));

    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(canvas.GetLayerCount(), layers);

    // Cancelled, nothing is inserted.
    ran = whenShown(modalDialog, [&](QWidget* dialog) { press(dialog, "Cancel"); });
    clickRibbon(ID_INSERT_IMAGE_FILE);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(canvas.GetLayerCount(), layers);
}

} // namespace
