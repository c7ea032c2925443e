// The image editor's window as the program opens it: its ribbon against the table it is built
// from, the tab modes, the tool-options caption, the messages it forwards, closing one document,
// dropped and recent files, and a screenshot of the window with an image open.

#include "app/Ids.h"
#include "canvas/ZoomScale.h"
#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "capture/CaptureServices.h"
#include "capture/InputOptions.h"
#include "options/CNameTemplate.h"
#include "options/CaptureOptionsSeams.h"
#include "options/CCursorOptions.h"
#include "outputs/CImageFile.h"
#include "capturewindows/CDlgOption.h"
#include "filters/CFilters.h"
#include "filters/EffectCatalogue.h"
#include "outputs/COutputs.h"
#include "controls/ToolKinds.h"
#include "editor/CPainterMainFrame.h"
#include "editor/CTaskPanePainter.h"
#include "editor/CToolBarPalette.h"
#include "editor/CPainterView.h"
#include "editor/Ids.h"
#include "platform/framework/CRecentFileList.h"
#include "platform/framework/CView.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPStatusBar.h"
#include "platform/registry/AppProfile.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib's macro names clash with the test library's.
#undef None
#undef Bool
#undef Status

using namespace editor_ids;

// The zoom commands of the ribbon's Zoom panel.
constexpr UINT ID_ZOOM_IN_CMD = 15255;
constexpr UINT ID_ZOOM_OUT_CMD = 15256;
constexpr UINT ID_ZOOM_ACTUAL_CMD = 15259;

namespace {

// A picture a person would open: a gradient with a dark square, so a screenshot shows it.
QString writePicture(const QString& name, QSize size = {320, 240})
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 160));
    for (int y = 40; y < 100; ++y)
        for (int x = 40; x < 120; ++x)
            img.setPixel(x, y, qRgb(20, 20, 20));
    const QString path = testsupport::TempPath(name);
    img.save(path, "PNG");
    return path;
}

// The document's flattened canvas against the file, at every step-th pixel both ways.
testing::AssertionResult CanvasShowsFile(CPainterDoc* doc, const QString& path, int step)
{
    FCObjImage flat;
    doc->GetCanvas().FlattenVisibleLayers(flat, 0xFFFFFF, 255);
    const QImage file(path);
    if (flat.Width() != file.width() || flat.Height() != file.height())
        return testing::AssertionFailure() << "the canvas is " << flat.Width() << "x" << flat.Height()
                                           << ", the file " << file.width() << "x" << file.height();
    for (int y = 0; y < file.height(); y += step)
        for (int x = 0; x < file.width(); x += step) {
            const BYTE* p = flat.GetBits(x, y);
            if (qRgb(p[2], p[1], p[0]) != (file.pixel(x, y) | 0xFF000000))
                return testing::AssertionFailure() << "pixel " << x << "," << y;
        }
    return testing::AssertionSuccess();
}

class PainterWindow : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override { ASSERT_EQ(testsupport::StartWindowManager(), ""); }

    CPainterMainFrame* startWith(const QStringList& args)
    {
        BOOL ok = FALSE;
        Start(args, &ok);
        EXPECT_TRUE(ok);
        auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
        if (frame)
            frame->UpdateCmdUI(TRUE);
        return frame;
    }
    CPainterMainFrame* startWithPicture() { return startWith({writePicture("picture.png")}); }

    static QList<CMDIChildWnd*> children(CPainterMainFrame* frame) { return frame->GetChildFrames(); }
};

TEST_F(PainterWindow, TheRibbonHasTheTabsQuickAccessAndPanelsOfItsTable)
{
    CPainterMainFrame* frame = startWithPicture();
    ASSERT_NE(frame, nullptr);
    CBCGPRibbonBar* ribbon = frame->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    QStringList tabs;
    for (int i = 0; i < ribbon->GetCategoryCount(); ++i)
        tabs << ribbon->GetCategory(i)->GetName();
    EXPECT_EQ(tabs, QStringList({"Quorvex Painter", "File", "Edit", "Outputs"}));

    // Save, Save As Multi-Layer File, Quick Print, Undo and Redo shown; New, Open and Print
    // Preview offered but hidden.
    EXPECT_EQ(ribbon->GetQuickAccessCommands(),
              QList<UINT>({ID_FILE_SAVE, ID_SAVE_MULTI_LAYER, ID_FILE_PRINT_DIRECT, ID_EDIT_UNDO, ID_EDIT_REDO}));
    const QList<UINT> offered = ribbon->GetQuickAccessCandidates();
    for (UINT hidden : {ID_FILE_NEW_IMAGE, ID_FILE_OPEN_IMAGE, ID_FILE_PRINT_PREVIEW})
        EXPECT_TRUE(offered.contains(hidden)) << hidden;

    CBCGPRibbonBaseElement* canvasColor = ribbon->FindByID(ID_CANVAS_COLOR);
    ASSERT_NE(canvasColor, nullptr);
    ASSERT_NE(canvasColor->GetParentPanel(), nullptr);
    EXPECT_EQ(canvasColor->GetParentPanel()->GetName(), "Selection");
    EXPECT_EQ(canvasColor->GetParentPanel()->GetParentCategory()->GetName(), "Edit");

    // What works is enabled.
    for (UINT working : {ID_EFFECTS, ID_FILE_SAVE, ID_VIEW_EDITING_PANE, ID_MDI_TABS_GROUP, ID_FILE_OPEN_IMAGE,
                         ID_OUTPUT_OPTIONS, ID_INSERT_IMAGE_FILE, ID_VIEW_LAYER_MANAGER,
                         ID_VIEW_CATEGORY_MANAGER})
        EXPECT_TRUE(ribbon->FindByID(working)->IsEnabled()) << working;
}

// A picture opened from a file comes up as a capture does: the editor maximised, the arrow chosen.
TEST_F(PainterWindow, APictureFromAFileOpensAsACaptureDoes)
{
    CPainterMainFrame* frame = startWithPicture();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(apptest::WaitUntil([&] { return frame->GetSafeHwnd()->isMaximized(); }));
    ASSERT_NE(frame->GetActivePainterView(), nullptr);
    EXPECT_EQ(frame->GetActivePainterView()->GetToolKind(), ToolKindNumber(ToolKind::Arrow));
}

TEST_F(PainterWindow, TheToolOptionsCaptionFollowsTheToolKind)
{
    CPainterMainFrame* frame = startWithPicture();
    ASSERT_NE(frame, nullptr);
    CTaskPanePainter* pane = frame->GetEditingPane();
    const struct
    {
        int kind;
        const char* caption;
    } cases[] = {{7, "Magic Wand"},   {9, "Window Selection"}, {1, "Selection"}, {14, "Selection"},
                 {25, "Shape : Rectangle"}, {39, "Zoom\nZoom"}, {46, "Eyedropper"}, {40, ""},
                 {47, "Arrow"}, {49, "Pixelate"}, {51, "Step Marker"}};
    for (const auto& c : cases) {
        EXPECT_EQ(frame->SendMessage(editor_ids::WM_PROPERTY_BAR_SHOWN, 0, c.kind), 0);
        EXPECT_EQ(pane->GetGroupName(pane->GetSecondGroup()), c.caption) << c.kind;
    }
}

TEST_F(PainterWindow, GroupTabsSwitchesBetweenTabsAndTabbedGroups)
{
    const struct
    {
        int stored;
        QList<int> modes; // after each Group Tabs
    } cases[] = {{1, {2, 1}}, {0, {2}}};
    for (const auto& c : cases) {
        appprofile::WriteProfileInt("Painter Settings", kShowMDITabs, c.stored);
        CPainterMainFrame* frame = startWithPicture();
        ASSERT_NE(frame, nullptr);
        QMdiArea* area = frame->GetMdiArea();
        EXPECT_EQ(area->viewMode(), c.stored ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
        for (int mode : c.modes) {
            frame->SendMessage(WM_COMMAND, ID_MDI_TABS_GROUP);
            EXPECT_EQ(frame->GetTabOptions().tabMode, mode);
            EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);
            EXPECT_TRUE(area->tabsMovable());
        }
        Shutdown();
        // The last mode is what the next start reads.
        EXPECT_EQ(int(appprofile::GetProfileInt("Painter Settings", kShowMDITabs, -1)), c.modes.last());
    }
}

TEST_F(PainterWindow, TabOptionsReadTheirDefaultsAndComeBackUnderTheirStoredNames)
{
    const struct
    {
        const char* name;
        int MDITabOptions::*member;
        int unstored;
    } cases[] = {
        {"ShowMDITabs", &MDITabOptions::tabMode, 1},
        {"MaximizeMDIChild", &MDITabOptions::maximizeChild, 1},
        {"TabsOnTop", &MDITabOptions::tabsOnTop, 1},
        {"ActiveTabCloseButton", &MDITabOptions::activeTabCloseButton, 0},
        {"TabsStyle", &MDITabOptions::tabsStyle, 4},
        {"TabsAutoColor", &MDITabOptions::tabsAutoColor, 0},
        {"MDITabsIcons", &MDITabOptions::tabIcons, 1},
        {"MDITabsDocMenu", &MDITabOptions::docMenu, 0},
        {"DragMDITabs", &MDITabOptions::dragTabs, 1},
        {"MDITabsContextMenu", &MDITabOptions::tabContextMenu, 1},
        {"MDITabsBorderSize", &MDITabOptions::borderSize, 1},
        {"DisableMDIChildRedraw", &MDITabOptions::disableChildRedraw, 1},
        {"FlatFrame", &MDITabOptions::flatFrame, 1},
        {"CustomTooltips", &MDITabOptions::customTooltips, 0},
    };
    MDITabOptions options;
    for (const auto& c : cases)
        options.*c.member = 7;
    options.Read();
    for (const auto& c : cases)
        EXPECT_EQ(options.*c.member, c.unstored) << c.name;
    // Each written value is under its own name: a distinct number per option.
    int value = 10;
    for (const auto& c : cases)
        options.*c.member = value++;
    options.Write();
    value = 10;
    for (const auto& c : cases)
        EXPECT_EQ(int(appprofile::GetProfileInt("Painter Settings", c.name, -1)), value++) << c.name;
    MDITabOptions back;
    back.Read();
    for (const auto& c : cases)
        EXPECT_EQ(back.*c.member, options.*c.member) << c.name;
}

TEST_F(PainterWindow, AChildOpensAtAUsefulSizeInEveryTabMode)
{
    for (int mode : {0, 1}) {
        appprofile::WriteProfileInt("Painter Settings", kShowMDITabs, mode);
        CPainterMainFrame* frame = startWithPicture();
        ASSERT_NE(frame, nullptr);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        ASSERT_EQ(children(frame).size(), 1);
        auto* sub = qobject_cast<QMdiSubWindow*>(children(frame).first()->GetSafeHwnd());
        ASSERT_TRUE(apptest::WaitUntil([&] { return sub->isVisible(); }));
        QApplication::processEvents();
        const QSize area = frame->GetMdiArea()->viewport()->size();
        EXPECT_GE(sub->width(), area.width() / 2) << mode;
        EXPECT_GE(sub->height(), area.height() / 2) << mode;
        EXPECT_EQ(sub->windowTitle(), "picture.png");
        EXPECT_EQ(frame->GetSafeHwnd()->windowTitle(), "picture.png - Quorvex Painter");
        Shutdown();
    }
}

TEST_F(PainterWindow, InsertMessagesWithoutADocumentReturnZeroAndCloseClosesOnlyThatDocument)
{
    // The new image is not saved when it closes.
    testsupport::AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (r.kind == PromptRequest::MessageBox && (r.type & 0xF) == MB_YESNOCANCEL)
            a.result = IDNO;
        return a;
    });
    CPainterMainFrame* frame = startWith({"-i"});
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(children(frame).size(), 1);
    children(frame).first()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    QApplication::processEvents();
    ASSERT_EQ(children(frame).size(), 0);
    const QString path = testsupport::TempPath("any.png");
    EXPECT_EQ(frame->SendMessage(WM_INSERT_FILE, WPARAM(&path), 0), 0);
    EXPECT_EQ(frame->SendMessage(WM_CATEGORY_FILE_CHOSEN, 0, 0), 0);

    // Two documents: Close takes the active one and leaves the other and the window.
    app->OpenDocumentFile(writePicture("first.png"));
    app->OpenDocumentFile(writePicture("second.png"));
    ASSERT_EQ(children(frame).size(), 2);
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    QApplication::processEvents();
    ASSERT_EQ(children(frame).size(), 1);
    EXPECT_EQ(children(frame).first()->GetActiveDocument()->GetTitle(), "first.png");
    EXPECT_TRUE(app->MainFrameList.contains(frame));
}

TEST_F(PainterWindow, DroppedFilesOpenAndRecentFilesListTheSavedOneAndDropAVanishedOne)
{
    CPainterMainFrame* frame = startWith({"-i"});
    ASSERT_NE(frame, nullptr);
    const QString dropped = writePicture("dropped.png");
    // Qt hands a drop only to a drag of its own making, so the test gives the frame what its
    // drop handling receives.
    frame->OpenDroppedFiles({dropped});
    ASSERT_EQ(children(frame).size(), 2);
    CDocument* doc = frame->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), dropped);

    // Saved under a new name, the file is the first recent file.
    const QString saved = testsupport::TempPath("saved.png");
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        PromptAnswer a;
        if (r.kind == PromptRequest::ImageFile) {
            a.result = IDOK;
            a.paths = {saved};
        }
        return a;
    });
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    ASSERT_TRUE(QFile::exists(saved));
    app->SetActiveFrame(frame);
    CRecentFileList* recent = app->m_pRecentFileList;
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ((*recent)[0], saved);
    frame->UpdateCmdUI(TRUE);

    // Closed and opened again from the list.
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    QApplication::processEvents();
    const int before = children(frame).size();
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FIRST);
    ASSERT_EQ(children(frame).size(), before + 1);
    EXPECT_EQ(frame->GetActiveDocument()->GetPathName(), saved);

    // A file that vanished leaves the list and opens nothing.
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    QApplication::processEvents();
    ASSERT_TRUE(QFile::remove(saved));
    const int without = children(frame).size();
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FIRST);
    EXPECT_EQ(children(frame).size(), without);
    EXPECT_NE((*recent)[0], saved);
}

// Captures are named by the day and time they were taken, so recent captures differ only at the
// ends of their names: the application menu shows each name whole, one telling it from the other.
TEST_F(PainterWindow, RecentCapturesOfOneDayReadApartInTheApplicationMenu)
{
    CPainterMainFrame* frame = startWith({"-i"});
    ASSERT_NE(frame, nullptr);
    const QStringList names{"Quorvex Wednesday 2026-12-16 23-00-01.png",
                            "Quorvex Wednesday 2026-12-16 23-03-42.png"};
    for (const QString& name : names)
        frame->OpenDroppedFiles({writePicture(name)});
    app->SetActiveFrame(frame);
    frame->UpdateCmdUI(TRUE);

    QMenu* menu = frame->GetRibbonBar()->GetMainMenu();
    ASSERT_NE(menu, nullptr);
    QStringList shown;
    for (QAction* a : menu->actions())
        if (a->text().startsWith('&') && a->text().contains("Quorvex Wednesday"))
            shown << a->text();
    EXPECT_EQ(shown.join(" | ").toStdString(),
              ("&1 " + names[1] + " | &2 " + names[0]).toStdString());

    menu->popup(frame->GetSafeHwnd()->mapToGlobal(QPoint(0, 0)));
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 30);
    EXPECT_TRUE(menu->grab().save(testsupport::ArtifactPath("painter-recent-captures.png")));
    menu->hide();
}

// Choosing a background on the options' skin page repaints every main frame. On the desktop, with
// its window manager, each frame and the options sheet open over one stay on the screen.
TEST_F(PainterWindow, RepaintingTheFramesForANewSkinLeavesThemAndAnOpenDialogOnTheScreen)
{
    CPainterMainFrame* frame = startWithPicture();
    ASSERT_NE(frame, nullptr);
    QWidget* window = frame->GetSafeHwnd();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const auto mapState = [&](QWidget* w) {
        XWindowAttributes a{};
        XGetWindowAttributes(d, Window(w->winId()), &a);
        return a.map_state;
    };
    const auto settle = [](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    ASSERT_TRUE(apptest::WaitUntil([&] {
        QApplication::processEvents();
        return mapState(window) == IsViewable;
    }));

    // The sheet runs modally over the frame; its skin page asks for the repaint.
    QDialog sheet(window);
    sheet.setWindowTitle("Quorvex Options");
    sheet.resize(400, 300);
    int frameState = -1, sheetState = -1;
    QTimer::singleShot(0, &sheet, [&] {
        settle(700);
        if (mapState(&sheet) != IsViewable)
            return sheet.reject();
        app->MinimizeRestoreOtherFrames(nullptr);
        settle(1500); // the window manager carries out whatever was asked of it
        frameState = mapState(window);
        sheetState = mapState(&sheet);
        sheet.reject();
    });
    sheet.exec();
    EXPECT_EQ(frameState, IsViewable) << "the editor's window left the screen";
    EXPECT_EQ(sheetState, IsViewable) << "the dialog over it left the screen";
    EXPECT_FALSE(frame->IsIconic());
    XCloseDisplay(d);
}

TEST_F(PainterWindow, ThePanesHoldThePaletteAndTheSixtyFourEffectsAndTheStatusBarTheZoom)
{
    CPainterMainFrame* frame = startWithPicture();
    ASSERT_NE(frame, nullptr);
    CTaskPanePainter* tools = frame->GetEditingPane();
    ASSERT_NE(tools->GetPalette(), nullptr);
    EXPECT_EQ(tools->GetPalette()->GetColumns(), 9);
    EXPECT_EQ(tools->GetPalette()->CalcSize().height(),
              tools->GetPalette()->GetRows() * tools->GetPalette()->GetCellSize().height() + 10);
    EXPECT_NE(tools->GetPalette()->GetPaletteButton(3044), nullptr);
    EXPECT_NE(tools->GetOptionBar(), nullptr);

    CTaskPanePainter* effects = frame->GetProcessingPane();
    int tasks = 0;
    QStringList groups;
    for (int g = 1; g < effects->GetGroupCount(); ++g) {
        groups << effects->GetGroupName(g);
        tasks += effects->GetTaskCount(g);
    }
    EXPECT_EQ(groups, QStringList({"Artistic", "Blur", "Color Effects", "Distort", "Edge", "Light",
                                   "Painting", "Transform"}));
    EXPECT_EQ(tasks, 64);
    EXPECT_EQ(effects->GetTaskButton(3, 0)->text(), "Invert");

    CBCGPRibbonSlider* slider = frame->GetZoomSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetRangeMin(), 0);
    EXPECT_EQ(slider->GetRangeMax(), CPainterView::ZoomStepCount() - 1);
    EXPECT_EQ(CPainterView::ZoomStep(slider->GetPos()), 1);
    EXPECT_EQ(frame->GetZoomText(), "100%");
}

// The window the window manager says is active (0 for none).
unsigned long activeWindow()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0, window = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                           0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == 0 &&
        data && count == 1)
        window = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return window;
}

TEST_F(PainterWindow, TheCaptureHandOverOpensTheFileWithACopyOfTheOutputsOnTopAndReusesTheDocument)
{
    BOOL ok = FALSE;
    Start({"-s"}, &ok);
    ASSERT_TRUE(ok);
    // The capture window is the active one when the capture ends.
    app->RunStartCommand(app_ids::ID_NEW_PROFILE);
    const QString shot = writePicture("capture.png", {90, 70});
    CImageOutputs profileOutputs;
    profileOutputs.m_nSelectionMask = 0x24;
    const auto& road = GetCaptureServices();
    ASSERT_TRUE(road.openImageInEditor);
    ASSERT_TRUE(road.openImageInEditor(shot, profileOutputs, true, std::nullopt, nullptr));
    auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    CPainterDoc* doc = frame->GetActivePainterDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), shot);
    EXPECT_TRUE(CanvasShowsFile(doc, shot, 7));
    // The document holds a copy: the profile changing afterwards leaves it.
    EXPECT_EQ(doc->GetOutputs().m_nSelectionMask, 0x24);
    profileOutputs.m_nSelectionMask = 0x2;
    EXPECT_EQ(doc->GetOutputs().m_nSelectionMask, 0x24);
    // The editor is brought forward.
    const auto frameWindow = frame->GetSafeHwnd()->winId();
    EXPECT_TRUE(apptest::WaitUntil([&] { return activeWindow() == frameWindow; }))
        << std::hex << activeWindow() << " " << frameWindow;

    // The same file again: the open document is reused, with the outputs of this capture.
    profileOutputs.m_nSelectionMask = 0x6;
    ASSERT_TRUE(road.openImageInEditor(shot, profileOutputs, true, std::nullopt, nullptr));
    EXPECT_EQ(frame->GetChildFrames().size(), 1);
    EXPECT_EQ(frame->GetActivePainterDoc(), doc);
    EXPECT_EQ(doc->GetOutputs().m_nSelectionMask, 0x6);

    // A vanished file: told, and no empty window is left.
    testsupport::AnswerPrompts prompts;
    EXPECT_FALSE(road.openImageInEditor(testsupport::TempPath("gone.png"), profileOutputs, true, std::nullopt, nullptr));
    EXPECT_EQ(frame->GetChildFrames().size(), 1);
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_TRUE(prompts.asked.back().text.startsWith("failed to open")) << prompts.asked.back().text.toStdString();
}

// A capture that could not be written reaches the editor as a picture: a new document, not
// saved, that asks to be saved when it is closed.
TEST_F(PainterWindow, AnUnwrittenCaptureOpensAsANewDocumentThatAsksToBeSaved)
{
    BOOL ok = FALSE;
    Start({"-s"}, &ok);
    ASSERT_TRUE(ok);
    const QString shot = writePicture("unwritten.png", {160, 120});
    FCObjImage picture;
    ASSERT_TRUE(picture.Load(QFile::encodeName(shot).constData()));
    CImageOutputs profileOutputs;
    profileOutputs.m_nSelectionMask = 0x24;
    const auto& road = GetCaptureServices();
    ASSERT_TRUE(road.openPictureInEditor);
    ASSERT_TRUE(road.openPictureInEditor(picture, profileOutputs, true));
    auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    CPainterDoc* doc = frame->GetActivePainterDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(CanvasShowsFile(doc, shot, 7));
    EXPECT_EQ(doc->GetOutputs().m_nSelectionMask, 0x24);
    frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("PainterUnwrittenCapture.png"));

    testsupport::AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        a.result = IDCANCEL;
        return a;
    });
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_FALSE(prompts.asked.empty()) << "closing it did not ask";
}

TEST_F(PainterWindow, AScreenCaptureWithThePreviewOpensItsFileInTheEditorInFront)
{
    BOOL ok = FALSE;
    Start({"-s"}, &ok);
    ASSERT_TRUE(ok);
    app->RunStartCommand(app_ids::ID_NEW_PROFILE);
    // A screen profile whose picture is shown in the editor, with an output of its own.
    CImageCapture profile;
    profile.Input = 0;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    profile.bEnablePreviewWindow = 1;
    profile.Outputs->AddResult(new CImageFile);
    profile.Outputs->m_nSelectionMask = 0x10;
    CImageCapture::EditorToFront = 1;
    ASSERT_TRUE(profile.Capture());

    // The editor has the file the capture wrote.
    auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    CPainterDoc* doc = frame->GetActivePainterDoc();
    ASSERT_NE(doc, nullptr);
    const QString shot = doc->GetPathName();
    ASSERT_TRUE(QFileInfo(shot).isFile()) << shot.toStdString();
    EXPECT_TRUE(CanvasShowsFile(doc, shot, 37));
    // The document's outputs are a copy of the profile's.
    EXPECT_EQ(doc->GetOutputs().m_nSelectionMask, 0x10);
    profile.Outputs->m_nSelectionMask = 0x2;
    EXPECT_EQ(doc->GetOutputs().m_nSelectionMask, 0x10);
    const auto frameWindow = frame->GetSafeHwnd()->winId();
    EXPECT_TRUE(apptest::WaitUntil([&] { return activeWindow() == frameWindow; }))
        << std::hex << activeWindow() << " " << frameWindow;
}

// A region the capture writes as a 32-bit PNG opens in the editor from the picture in memory,
// not from the file read back: the document must hold the file's pixels exactly, alpha too.
TEST_F(PainterWindow, ARegionCaptureShowsInTheEditorExactlyThePixelsOfItsFile)
{
    BOOL ok = FALSE;
    Start({"-s"}, &ok);
    ASSERT_TRUE(ok);
    app->RunStartCommand(app_ids::ID_NEW_PROFILE);
    CImageCapture profile;
    profile.Input = ImageInput::Region;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    profile.bEnablePreviewWindow = 1;
    CRegionOptions* region = profile.GetRegionOptions();
    region->SelectionMethod = 2;
    region->UseStartPosition = 1;
    // Across the edge of the capture window, so that the picture is no single colour.
    region->StartX = 0;
    region->StartY = 0;
    region->Width = 333;
    region->Height = 211;
    ASSERT_TRUE(profile.Capture());

    auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    CPainterDoc* doc = frame->GetActivePainterDoc();
    ASSERT_NE(doc, nullptr);
    const QString shot = doc->GetPathName();
    ASSERT_TRUE(shot.endsWith(".png") && QFileInfo(shot).isFile()) << shot.toStdString();
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(doc->GetCanvas().GetLayerCount(), 1);
    const FCObjLayer* layer = doc->GetCanvas().GetLayer(0);
    FCObjImage file;
    ASSERT_TRUE(file.Load(std::filesystem::path(shot.toStdString())));
    file.ConvertToTrueColor(32);
    ASSERT_EQ(layer->ColorBits(), 32);
    ASSERT_EQ(layer->Width(), 333);
    ASSERT_EQ(layer->Height(), 211);
    ASSERT_EQ(file.Width(), 333);
    ASSERT_EQ(file.Height(), 211);
    for (int y = 0; y < 211; ++y)
        ASSERT_EQ(std::memcmp(layer->GetBits(0, y), file.GetBits(0, y), 333 * 4), 0) << "row " << y;
    EXPECT_TRUE(CanvasShowsFile(doc, shot, 1));
}

// The capture window's "Screen" button of the one-click image tab, with that profile's preview
// on as it starts: the screen is written as "Quorvex <date> <time>.png" in the capture folder and
// that file opens in the editor; the capture window comes back.
TEST_F(PainterWindow, TheOneClickScreenButtonWritesTheDatedCaptureAndOpensItInTheEditor)
{
    constexpr std::time_t kSunday = 1797152707; // 2026-12-13 09:05:07 UTC; the test main fixes TZ
    SetCaptureOptionsSeams({[] { return kSunday; }});
    BOOL ok = FALSE;
    Start({"-s"}, &ok);
    ASSERT_TRUE(ok);
    app->RunStartCommand(app_ids::ID_NEW_PROFILE);
    CFrameWnd* captureFrame = app->GetCaptureMainFrame();
    ASSERT_NE(captureFrame, nullptr);
    CImageCapture* oneClick = GetOneClickImageCapture();
    ASSERT_NE(oneClick, nullptr);
    EXPECT_EQ(oneClick->bEnablePreviewWindow, 1);
    oneClick->Input = ImageInput::Window;

    testsupport::AnswerPrompts prompts;
    captureFrame->SendMessage(WM_COMMAND, 1673, 0);
    SetCaptureOptionsSeams({});

    EXPECT_EQ(oneClick->Input, ImageInput::Screen);
    EXPECT_TRUE(prompts.asked.empty());
    const QString folder = testsupport::CaptureFolder();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              QStringList{"Quorvex Sunday 2026-12-13 09-05-07.png"});
    const QString shot = folder + "/Quorvex Sunday 2026-12-13 09-05-07.png";
    EXPECT_EQ(QImage(shot).size(), QApplication::primaryScreen()->size());

    auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    CPainterDoc* doc = frame->GetActivePainterDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), shot);
    EXPECT_TRUE(CanvasShowsFile(doc, shot, 37));
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(captureFrame->IsWindowVisible());
    EXPECT_FALSE(GetCaptureManager()->Busy);
}

TEST_F(PainterWindow, AnEffectEntryDroppedOnTheEditorShowsItsChainInTheSheetAndOkRunsItAsOneStep)
{
    CPainterMainFrame* frame = startWithPicture();
    ASSERT_NE(frame, nullptr);
    CPainterDoc* doc = frame->GetActivePainterDoc();
    CImageFilters chain;
    chain.AddFilter(std::make_unique<CFilterImage>(19022, CreateEffectProcessor(19022)));
    chain.AddFilter(std::make_unique<CFilterImage>(19033, CreateEffectProcessor(19033)));
    const QString entry = testsupport::TempPath("Invert and grey.QVE");
    ASSERT_TRUE(chain.ExportToFile(entry));
    const BYTE before = doc->GetCanvas().GetCurrentLayer()->GetBits(50, 50)[0];
    // The effect sheet shows the entry's chain first; Cancel applies nothing, OK the chain.
    for (const char* button : {"Cancel", "OK"}) {
        testsupport::OnNextModal(
            [&](QDialog* dialog) { EXPECT_TRUE(testsupport::PressButton(dialog, button)); }, 5000);
        EXPECT_EQ(frame->SendMessage(WM_INSERT_FILE, WPARAM(&entry), 0), 1);
        EXPECT_EQ(CPainterView::GetImageFilters()->GetCount(), 2);
    }
    EXPECT_EQ(doc->GetCanvas().GetUndoCount(), 1);
    EXPECT_NE(doc->GetCanvas().GetCurrentLayer()->GetBits(50, 50)[0], before);
    // A file that is no effect entry goes on to the view.
    const QString broken = testsupport::TempPath("broken.qve");
    QFile(broken).open(QIODevice::WriteOnly);
    frame->SendMessage(WM_INSERT_FILE, WPARAM(&broken), 0);
    EXPECT_EQ(doc->GetCanvas().GetUndoCount(), 1);
    EXPECT_EQ(CPainterView::GetImageFilters()->GetCount(), 2);
}

// The slider's "+" and "-" step through the zoom steps, and the pane shows each one's percent.
TEST_F(PainterWindow, TheZoomSlidersButtonsStepTheZoomAndThePaneShowsThePercent)
{
    CPainterMainFrame* frame = startWithPicture();
    ASSERT_NE(frame, nullptr);
    CPainterView* view = frame->GetActivePainterView();
    ASSERT_NE(view, nullptr);
    QWidget* holder = frame->GetZoomSlider()->GetWidget();
    QToolButton *in = nullptr, *out = nullptr;
    for (auto* button : holder->findChildren<QToolButton*>()) {
        if (button->accessibleName() == "Zoom In")
            in = button;
        if (button->accessibleName() == "Zoom Out")
            out = button;
    }
    ASSERT_TRUE(in && out);
    const int z67 = zoomscale::FromRatio(2, 3), z150 = zoomscale::FromRatio(3, 2);
    view->GetCanvas()->SetZoomScale(-2);
    view->SetZoom(-2);
    view->ShowZoomInFrame();
    EXPECT_EQ(frame->GetZoomText(), "50%");
    const struct
    {
        QToolButton* button;
        int zoom;
        QString pane;
    } presses[] = {{in, z67, "67%"},   {in, 1, "100%"},   {in, z150, "150%"}, {in, 2, "200%"},
                   {in, 3, "300%"},   {in, 4, "400%"},   {in, 8, "800%"},    {in, 8, "800%"},
                   {out, 4, "400%"},  {out, 3, "300%"},  {out, 2, "200%"},   {out, z150, "150%"},
                   {out, 1, "100%"},  {out, z67, "67%"}, {out, -2, "50%"},   {out, -3, "33%"},
                   {out, -4, "25%"},  {out, -8, "12.5%"}, {out, -8, "12.5%"}};
    for (const auto& press : presses) {
        press.button->click();
        EXPECT_EQ(view->GetCanvas()->GetZoomScale(), press.zoom) << press.pane.toStdString();
        EXPECT_EQ(frame->GetZoomText(), press.pane);
    }
    // At 12.5 % the picture is an eighth of its size.
    EXPECT_EQ(view->GetImageRect().size(), QSize(320 / 8, 240 / 8));
}

// A capture larger than the window opens in the editor fitted to show whole; the status bar's
// zoom pane says so, and follows the zoom commands.
TEST_F(PainterWindow, TheZoomPaneShowsTheZoomOfACaptureOpenedReduced)
{
    BOOL ok = FALSE;
    Start({"-s"}, &ok);
    ASSERT_TRUE(ok);
    app->RunStartCommand(app_ids::ID_NEW_PROFILE);
    CImageOutputs profileOutputs;
    ASSERT_TRUE(GetCaptureServices().openImageInEditor(writePicture("large.png", {2400, 1600}),
                                                       profileOutputs, true, std::nullopt, nullptr));
    auto* frame = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_NE(frame, nullptr);
    CPainterView* view = frame->GetActivePainterView();
    ASSERT_NE(view, nullptr);
    auto* label = qobject_cast<QLabel*>(frame->GetStatusBar()->FindByID(ID_ZOOM_PANE)->GetWidget());
    ASSERT_NE(label, nullptr);
    auto percent = [](int z) { return CPainterView::ZoomPercentText(z); };
    const auto zoom = [&] { return view->GetCanvas()->GetZoomScale(); };
    ASSERT_TRUE(apptest::WaitUntil([&] {
        return zoomscale::Factor(zoom()) < 1.0 && label->text() == percent(zoom());
    })) << zoom() << " " << label->text().toStdString();
    // Fitted: whole, and as wide or as high as the client area.
    const QRect shown = view->GetImageRect();
    const QSize client = view->GetClientSize();
    EXPECT_TRUE(QRect(QPoint(0, 0), client).contains(shown));
    EXPECT_TRUE(shown.width() == client.width() || shown.height() == client.height());
    EXPECT_EQ(frame->GetZoomText(), label->text());
    EXPECT_TRUE(frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("painter-zoom-pane-fitted.png")));
    const struct
    {
        UINT command;
        int zoom; // 0: the next zoom step in from the one before
    } steps[] = {{ID_ZOOM_IN_CMD, 0},
                 {ID_ZOOM_ACTUAL_CMD, 1},
                 {ID_ZOOM_IN_CMD, zoomscale::FromRatio(3, 2)},
                 {ID_ZOOM_OUT_CMD, 1}};
    for (const auto& step : steps) {
        const int before = zoom();
        frame->SendMessage(WM_COMMAND, step.command);
        QApplication::processEvents();
        EXPECT_EQ(zoom(), step.zoom ? step.zoom : CPainterView::NextZoomStep(before, 1)) << step.command;
        EXPECT_EQ(label->text(), percent(zoom())) << step.command;
    }
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("painter-zoom-pane.png")));
}

TEST_F(PainterWindow, Screenshot)
{
    CPainterMainFrame* frame = startWithPicture();
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    QWidget* window = frame->GetSafeHwnd();
    ASSERT_TRUE(apptest::WaitUntil([&] { return window->isVisible() && window->width() > 1000; }));
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    frame->UpdateCmdUI(TRUE);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(testsupport::ArtifactPath("painter-window.png")));
}

} // namespace
