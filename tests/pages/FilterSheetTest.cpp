// The image editor's one-effect sheet on a real canvas: each change of the page replaces the
// sheet's one step on the picture, Cancel gives the picture back, OK leaves the effect applied
// exactly once as one undo step, whatever the undo level and the user's own earlier steps; a
// burst of changes runs the effect for the newest values only; effects a selection refuses are
// refused with their message.

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdSelection.h"
#include "canvas/FCObjCanvas.h"
#include "effects/DisplacementPattern.h"
#include "effects/Ids.h"
#include "filters/CFilter.h"
#include "filters/EffectCatalogue.h"
#include "controls/COutputBar.h"
#include "controls/PreviewButtons.h"
#include "effects/FCPixelClip.h"
#include "effects/Watermark.h"
#include "pages/CFilterSheet.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "filters/FCPixelAddText.h"
#include "pages/CPageFilter.h"
#include "pages/CPageFilterImageAddText.h"
#include "platform/gdiplus/GdiplusFont.h"
#include "pages/CSheetFilter.h"
#include "pages/EffectOptionPages.h"
#include "effects/Blur.h"
#include "effects/FillGrid.h"
#include "effects/GlowShadow.h"
#include "effects/Resize.h"
#include "effects/SkewRotate.h"
#include "filters/Frames.h"
#include "platform/pack/CBCGPEdit.h"
#include "platform/pack/CBCGPPropertySheet.h"
#include "pages/Ids.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <cxxabi.h>

using namespace pages_ids;

namespace {

constexpr int kWidth = 64, kHeight = 48;

// The picture: vertical stripes three pixels wide in four colours, opaque.
std::unique_ptr<FCObjLayer> StripesLayer()
{
    auto layer = std::make_unique<FCObjLayer>();
    layer->Create(kWidth, kHeight, 32);
    const BYTE colours[4][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {240, 240, 240}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            BYTE* p = layer->GetBits(x, y);
            const BYTE* c = colours[(x / 3) % 4];
            p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = 255;
        }
    return layer;
}

// Runs the event loop until the condition holds; false after the time.
bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool SamePixels(const FCObjImage& a, const FCObjImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.GetBits(0, y), b.GetBits(0, y), size_t(a.Width()) * 4) != 0)
            return false;
    return true;
}

// The image after the processor ran on it once.
FCObjImage Processed(const FCObjImage& image, FCInterface_PixelProcess&& processor)
{
    FCObjImage out = image;
    out.ApplyProcessor(processor);
    return out;
}

// A document of one striped layer as the sheet sees it.
struct Document : CFilterSheet::Owner
{
    explicit Document(int undoLevel) : canvas(undoLevel)
    {
        canvas.SetCanvasSize(kWidth, kHeight);
        auto layer = StripesLayer();
        FCObjLayer* added = layer.get();
        EXPECT_TRUE(canvas.AddLayer(layer.release(), -1));
        canvas.SetCurrentLayer(added);
    }
    FCObjCanvas& GetPreviewCanvas() override { return canvas; }
    void PreviewChanged() override { ++shown; }
    void KeepStep(std::unique_ptr<FCCmdArtPrider> step) override
    {
        ++kept;
        canvas.AddCommand(std::move(step));
    }
    const FCObjLayer& Layer() const { return *canvas.GetCurrentLayer(); }
    // A step of the user's own, made before the sheet opens.
    void RunEffect(int effectId)
    {
        canvas.ExecuteCommand(new FCCmdImgPixelProcessor(CreateEffectProcessor(effectId).release()));
    }

    FCObjCanvas canvas;
    int shown = 0;
    int kept = 0;
};

// The editor's sheet of one effect over the document, as the editor makes it.
struct EffectSheet
{
    EffectSheet(Document& doc, int effectId)
        : filter(effectId, CreateEffectProcessor(effectId)),
          page(dynamic_cast<CPageFilter*>(CreateEffectPage(effectId))),
          sheet(&doc, IDS_EFFECT_SHEET)
    {
        page->SetOption(&filter);
        sheet.AddPage(page.get());
        sheet.SetLook(CBCGPPropertySheet::PropSheetLook_List, 100);
    }
    // Opens the sheet and runs the step inside it; the result of the sheet.
    INT_PTR Run(const std::function<void(QDialog*)>& step)
    {
        testsupport::OnNextModal(step, 5000);
        return sheet.DoModal();
    }
    QSlider* Slider() const { return qobject_cast<QSlider*>(page->GetDlgItem(IDC_GROUP1_SLIDER)); }
    bool WaitForRuns(int runs) const
    {
        return WaitFor([&] { return sheet.GetPreviewRuns() == runs; }, 5000);
    }

    CFilterImage filter;
    std::unique_ptr<CPageFilter> page;
    CFilterSheet sheet;
};

// A user's drag of the slider: its value moves, the page notifies.
void Slide(QSlider* slider, int value)
{
    slider->setSliderDown(true);
    slider->setValue(value);
    slider->setSliderDown(false);
}

struct LevelCase
{
    int undoLevel;
    // The undo list after two steps of the user's and OK on the sheet.
    int stepsAfterOk;
};

class FilterSheetLevels : public testing::TestWithParam<LevelCase>
{
};

TEST_P(FilterSheetLevels, ChangesReplaceOneStepCancelRestoresAndOkAppliesOnce)
{
    const LevelCase c = GetParam();
    Document doc(c.undoLevel);
    const FCObjImage fixture = doc.Layer();
    doc.RunEffect(effectid::Invert);
    doc.RunEffect(effectid::Flip);
    const FCObjImage before = doc.Layer();
    const int steps = doc.canvas.GetUndoCount();

    {
        EffectSheet sheet(doc, effectid::Mosaic);
        const INT_PTR result = sheet.Run([&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Effect");
            // Opening previews the effect's starting values.
            EXPECT_TRUE(sheet.WaitForRuns(1));
            EXPECT_TRUE(SamePixels(doc.Layer(), Processed(before, FCPixelMosaic(10))));
            int runs = 1;
            for (int block : {4, 7, 12}) {
                Slide(sheet.Slider(), block);
                EXPECT_TRUE(sheet.WaitForRuns(++runs)) << block;
                EXPECT_TRUE(SamePixels(doc.Layer(), Processed(before, FCPixelMosaic(block)))) << block;
                EXPECT_EQ(doc.canvas.GetUndoCount(), steps);
            }
            EXPECT_TRUE(testsupport::PressButton(dialog, "Cancel"));
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(SamePixels(doc.Layer(), before)) << "Cancel left an effect on the picture";
        EXPECT_EQ(doc.canvas.GetUndoCount(), steps);
        EXPECT_EQ(doc.kept, 0);
    }
    {
        EffectSheet sheet(doc, effectid::Mosaic);
        const INT_PTR result = sheet.Run([&](QDialog* dialog) {
            EXPECT_TRUE(sheet.WaitForRuns(1));
            Slide(sheet.Slider(), 5);
            Slide(sheet.Slider(), 6);
            EXPECT_TRUE(WaitFor([&] { return sheet.sheet.GetPreviewRuns() >= 2; }, 5000));
            Slide(sheet.Slider(), 9);
            EXPECT_TRUE(testsupport::PressButton(dialog, "OK"));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(SamePixels(doc.Layer(), Processed(before, FCPixelMosaic(9))));
        EXPECT_EQ(doc.kept, 1);
        EXPECT_EQ(doc.canvas.GetUndoCount(), c.stepsAfterOk);
    }
    // The user's earlier steps still undo in order, the sheet's first.
    if (c.undoLevel > 0) {
        doc.canvas.Undo();
        EXPECT_TRUE(SamePixels(doc.Layer(), before));
        doc.canvas.Undo();
        doc.canvas.Undo();
        EXPECT_TRUE(SamePixels(doc.Layer(), fixture));
    }
}

INSTANTIATE_TEST_SUITE_P(UndoLevels, FilterSheetLevels,
                         testing::Values(LevelCase{0, 0}, LevelCase{5, 3}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.undoLevel); });

// Twenty slider steps in one turn of the event loop: the effect runs for the last one, once.
TEST(FilterSheet, ABurstOfChangesRunsTheEffectOnceWithTheNewestValue)
{
    Document doc(20);
    const FCObjImage before = doc.Layer();
    EffectSheet sheet(doc, effectid::Mosaic);
    const INT_PTR result = sheet.Run([&](QDialog* dialog) {
        EXPECT_TRUE(sheet.WaitForRuns(1));
        for (int block = 2; block < 22; ++block)
            Slide(sheet.Slider(), block);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        EXPECT_EQ(sheet.sheet.GetPreviewRuns(), 2);
        EXPECT_TRUE(SamePixels(doc.Layer(), Processed(before, FCPixelMosaic(21))));
        // A value typed into the edit and OK straight after: OK keeps what the page shows.
        auto* edit = qobject_cast<QLineEdit*>(sheet.page->GetDlgItem(IDC_GROUP1_EDIT));
        edit->selectAll();
        QTest::keyClicks(edit, "3");
        EXPECT_TRUE(testsupport::PressButton(dialog, "OK"));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(SamePixels(doc.Layer(), Processed(before, FCPixelMosaic(3))));
    EXPECT_EQ(doc.canvas.GetUndoCount(), 1);
}

// With a selection a shadow is refused before the sheet shows; the document is untouched.
TEST(FilterSheet, AShadowOnASelectionIsRefusedBeforeTheSheetShows)
{
    Document doc(20);
    doc.canvas.ExecuteCommand(new FCCmdSelectionCreateRect(0, RECT{4, 4, 40, 30}));
    const FCObjImage before = doc.Layer();
    testsupport::AnswerPrompts prompts;
    EffectSheet sheet(doc, effectid::AddShadow);
    bool shown = false;
    testsupport::OnNextModal([&](QDialog*) {}, 300, &shown);
    EXPECT_EQ(sheet.sheet.DoModal(), IDABORT);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked.front().text, "Can't add shadow to selection");
    EXPECT_TRUE(SamePixels(doc.Layer(), before));
    EXPECT_EQ(doc.canvas.GetUndoCount(), 1);
    EXPECT_EQ(sheet.sheet.GetPreviewRuns(), 0);
    // The watch for a dialog ends here, not in the next test's sheet.
    WaitFor([] { return false; }, 400);
    EXPECT_FALSE(shown);
}

// A frame picture: a horizontal strip, dark at the outer edge.
QString FramePicture()
{
    QImage strip(24, 8, QImage::Format_ARGB32);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            strip.setPixel(x, y, qRgba(20 + y * 25, 60, 90, 255));
    const QString path = testsupport::TempPath("frame.png");
    EXPECT_TRUE(strip.save(path));
    return path;
}

// With a selection, a frame may be laid along the picture but not grow it: ticking "Place
// outside" in the open sheet is refused with its message, and the last preview stays.
TEST(FilterSheet, AFrameGrowingASelectionIsRefusedAndTheLastPreviewStays)
{
    Document doc(20);
    doc.canvas.ExecuteCommand(new FCCmdSelectionCreateRect(0, RECT{4, 4, 40, 30}));
    testsupport::AnswerPrompts prompts;
    EffectSheet sheet(doc, effectid::Frame3D);
    static_cast<FCPixelPatternFrameEx*>(sheet.filter.GetProcessor())->m_strPath =
        FramePicture().toStdString();
    const INT_PTR result = sheet.Run([&](QDialog* dialog) {
        ASSERT_TRUE(sheet.WaitForRuns(1));
        const FCObjImage previewed = doc.Layer();
        // On the box itself: the check reaches across the page.
        auto* outside = qobject_cast<QCheckBox*>(sheet.page->GetDlgItem(IDC_FRAME_OUTSIDE));
        QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(6, outside->height() / 2));
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked.front().text, "Can't expand selection");
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(sheet.sheet.GetPreviewRuns(), 1);
        EXPECT_TRUE(SamePixels(doc.Layer(), previewed));
        EXPECT_TRUE(testsupport::PressButton(dialog, "Cancel"));
    });
    EXPECT_EQ(result, IDCANCEL);
}

// A resize larger than a picture can be is refused with the message: a stored one before the
// sheet shows, a typed one while it is open (the last preview stays); nothing more is applied.
TEST(FilterSheet, AResizeBeyondThePictureLimitIsRefused)
{
    Document doc(20);
    const FCObjImage before = doc.Layer();
    testsupport::AnswerPrompts prompts;
    {
        EffectSheet sheet(doc, effectid::Resize);
        auto* size = static_cast<FCPixelSize*>(sheet.filter.GetProcessor());
        size->m_nMode = FCPixelSize::kFixedSize;
        size->m_nFixedWidth = size->m_nFixedHeight = 100000;
        EXPECT_EQ(sheet.sheet.DoModal(), IDABORT);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked.front().text, "Image size is too big!");
        EXPECT_TRUE(SamePixels(doc.Layer(), before));
        EXPECT_EQ(doc.canvas.GetUndoCount(), 0);
    }
    prompts.asked.clear();
    EffectSheet sheet(doc, effectid::Resize);
    const INT_PTR result = sheet.Run([&](QDialog* dialog) {
        ASSERT_TRUE(sheet.WaitForRuns(1));
        QTest::mouseClick(qobject_cast<QRadioButton*>(sheet.page->GetDlgItem(IDC_RESIZE_FIXED)), Qt::LeftButton);
        ASSERT_TRUE(sheet.WaitForRuns(2));
        EXPECT_EQ(doc.Layer().Width(), 100);
        // Both sizes put in at once, then taken with the next change.
        for (int id : {IDC_RESIZE_FIXED_WIDTH, IDC_RESIZE_FIXED_HEIGHT})
            qobject_cast<QLineEdit*>(sheet.page->GetDlgItem(id))->setText("100000");
        auto* smooth = qobject_cast<QCheckBox*>(sheet.page->GetDlgItem(IDC_RESIZE_SMOOTH));
        QTest::mouseClick(smooth, Qt::LeftButton, {}, QPoint(6, smooth->height() / 2));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        ASSERT_FALSE(prompts.asked.empty());
        EXPECT_EQ(prompts.asked.back().text, "Image size is too big!");
        EXPECT_EQ(doc.Layer().Width(), 100);
        EXPECT_EQ(doc.Layer().Height(), 100);
        EXPECT_EQ(sheet.sheet.GetPreviewRuns(), 2);
        EXPECT_TRUE(testsupport::PressButton(dialog, "Cancel"));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(SamePixels(doc.Layer(), before));
    EXPECT_EQ(doc.canvas.GetUndoCount(), 0);
}

// The class of the page an effect id gets, by name.
std::string ClassOf(const CPropertyPage& page)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(page).name(), nullptr, nullptr, &status);
    std::string result = name ? name : "";
    free(name);
    return result;
}

// Every effect of the editor: its page's class, and the picture its sheet shows on opening is the
// effect's processor run directly on the picture.
TEST(FilterSheet, EveryEffectOpensItsOwnPageAndPreviewsWhatItsProcessorMakes)
{
    const std::map<int, std::string> own = {
        {effectid::FillGrid, "CPageFilterImageFillGrid"},
        {effectid::MotionBlur, "CPageFilterImageBlurMotion"},
        {effectid::Perspective, "CPageFilterPerspective"},
        {effectid::Skew, "CPageFilterPerspective"},
        {effectid::AddShadow, "CPageFilterImageAddShadow"},
        {effectid::Border, "CPageFilterImageGradientFrame"},
        {effectid::EdgeEffect, "CPageFilterEdgeEffect"},
        {effectid::Resize, "CPageFilterImgSize"},
        {effectid::Frame3D, "CPageFilterImage3DFrame"},
        {effectid::Watermark, "CPageFilterImageFillPattern"},
        {effectid::MagicFrame, "CPageFilterImageMagicFrame"},
        {effectid::AddText, "CPageFilterImageAddText"},
    };
    const std::set<int> noOptions = {19015, 19022, 19023, 19033, 19034, 19035, 19036,
                                     19043, 19051, 19052, 19064, 19065, 19067, 19068};
    for (int id = effectid::First; id <= effectid::Last; ++id) {
        Document doc(20);
        const FCObjImage before = doc.Layer();
        EffectSheet sheet(doc, id);
        const std::string expected = own.count(id)     ? own.at(id)
                                     : noOptions.count(id) ? "CPageFilterNoOptionsImage"
                                                           : "CPageFilterImageCommon";
        EXPECT_EQ(ClassOf(*sheet.page), expected) << id;
        const INT_PTR result = sheet.Run([&](QDialog* dialog) {
            EXPECT_TRUE(sheet.WaitForRuns(1)) << id;
            if (own.count(id))
                EXPECT_TRUE(dialog->grab().save(
                    testsupport::ArtifactPath(QStringLiteral("effect-sheet-%1.png").arg(id))));
            EXPECT_TRUE(testsupport::PressButton(dialog, "OK"));
        });
        EXPECT_EQ(result, IDOK) << id;
        // A page that stores itself as a new processor is run once more at OK.
        EXPECT_LE(sheet.sheet.GetPreviewRuns(), 2) << id;
        FCObjImage direct = before;
        std::unique_ptr<FCSinglePixelProcessBase> processor = sheet.filter.GetProcessor()->Clone();
        direct.ApplyProcessor(*processor);
        // Shift moves each row by a new random amount at every run.
        if (id != effectid::Shift)
            EXPECT_TRUE(SamePixels(doc.Layer(), direct)) << id;
        EXPECT_EQ(doc.canvas.GetUndoCount(), 1) << id;
    }
}

// A plain sheet that counts the pages' change notices.
class CountingEffectSheet : public CBCGPPropertySheet
{
public:
    CountingEffectSheet() : CBCGPPropertySheet(QStringLiteral("Effect")) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FILTER_PAGE_CHANGED) {
            ++notices;
            return 1;
        }
        return CBCGPPropertySheet::WindowProc(message, wParam, lParam);
    }
    int notices = 0;
};

// One page of the effect over a filter of the given processor, shown in a counting sheet.
struct PageRig
{
    PageRig(int effectId, std::unique_ptr<FCSinglePixelProcessBase> processor = nullptr)
        : filter(effectId, processor ? std::move(processor) : CreateEffectProcessor(effectId)),
          page(dynamic_cast<CPageFilter*>(CreateEffectPage(effectId)))
    {
        page->SetOption(&filter);
        sheet.AddPage(page.get());
        sheet.Create();
    }
    ~PageRig() { sheet.DestroyWindow(); }
    template <class W> W* Item(int id) const { return dynamic_cast<W*>(page->GetDlgItem(id)); }
    template <class P> P* Processor() const { return dynamic_cast<P*>(filter.GetProcessor()); }

    CFilterImage filter;
    std::unique_ptr<CPageFilter> page;
    CountingEffectSheet sheet;
};

TEST(EffectPages, FillGridAndBorderNotifyOnceWhenShownResizeOnlyAfterItsValuesShow)
{
    for (int id : {effectid::FillGrid, effectid::Border}) {
        PageRig rig(id);
        EXPECT_EQ(rig.sheet.notices, 1) << id;
    }
    PageRig resize(effectid::Resize);
    EXPECT_EQ(resize.sheet.notices, 0);
    QTest::mouseClick(resize.Item<QRadioButton>(IDC_RESIZE_FIXED), Qt::LeftButton);
    EXPECT_EQ(resize.sheet.notices, 1);
    EXPECT_EQ(resize.Processor<FCPixelSize>()->m_nMode, 4);
    // A width typed into the fixed size reaches the processor with its notice.
    auto* width = resize.Item<QLineEdit>(IDC_RESIZE_FIXED_WIDTH);
    width->selectAll();
    QTest::keyClicks(width, "37");
    EXPECT_GE(resize.sheet.notices, 2);
    EXPECT_EQ(resize.Processor<FCPixelSize>()->m_nFixedWidth, 37);
}

TEST(EffectPages, FillGridKeepsATypedWidthForTheNextExchange)
{
    PageRig rig(effectid::FillGrid);
    auto* width = rig.Item<QLineEdit>(IDC_GRID_WIDTH);
    width->selectAll();
    QTest::keyClicks(width, "7");
    EXPECT_EQ(rig.sheet.notices, 1) << "typing the width notified";
    EXPECT_EQ(rig.Processor<FCPixelFillGridEx>()->GetCell(), 10);
    ASSERT_TRUE(rig.page->UpdateData(TRUE));
    EXPECT_EQ(rig.Processor<FCPixelFillGridEx>()->GetCell(), 7);
}

TEST(EffectPages, BorderEnablesTheColoursAndTheShadowByStyle)
{
    PageRig rig(effectid::Border);
    const struct
    {
        int style;
        bool second, third;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {3, false, false}};
    auto* style = rig.Item<QComboBox>(IDC_FRAME_STYLE);
    for (const auto& c : cases) {
        style->setCurrentIndex(c.style);
        rig.page->OnOptionChanged();
        EXPECT_EQ(rig.Processor<FCPixelFillGradientFrameEx>()->m_nStyle, c.style);
        EXPECT_TRUE(rig.page->GetDlgItem(IDC_FIRST_COLOR)->isEnabled()) << c.style;
        EXPECT_EQ(rig.page->GetDlgItem(IDC_SECOND_COLOR)->isEnabled(), c.second) << c.style;
        EXPECT_EQ(rig.page->GetDlgItem(IDC_THIRD_COLOR)->isEnabled(), c.third) << c.style;
        EXPECT_EQ(rig.page->GetDlgItem(IDC_GROUP3_SLIDER)->isEnabled(), c.third) << c.style;
    }
}

TEST(EffectPages, MotionBlurShowsAnyStoredDirectionButLeftAsRightAndSavesFour)
{
    PageRig rig(effectid::MotionBlur, std::make_unique<FCPixelBlur_Motion>(7, 20));
    EXPECT_TRUE(rig.Item<QRadioButton>(IDC_DIRECTION_RIGHT)->isChecked());
    EXPECT_EQ(rig.Item<QLineEdit>(IDC_GROUP1_EDIT)->text(), "20");
    ASSERT_TRUE(rig.page->UpdateData(TRUE));
    EXPECT_EQ(rig.Processor<FCPixelBlur_Motion>()->GetDirection(), 4);
    rig.Item<QRadioButton>(IDC_DIRECTION_LEFT)->click();
    EXPECT_EQ(rig.Processor<FCPixelBlur_Motion>()->GetDirection(), 3);
    EXPECT_EQ(rig.Processor<FCPixelBlur_Motion>()->GetStep(), 20);
}

TEST(EffectPages, AddShadowShowsTheStoredShadowAndASliderKeepsItsOtherValues)
{
    PageRig rig(effectid::AddShadow, std::make_unique<FCPixelAddShadow>(20, 0xFF102030u, 40, -3, 9));
    EXPECT_EQ(rig.Item<QLineEdit>(IDC_GROUP1_EDIT)->text(), "20");
    EXPECT_EQ(rig.Item<QLineEdit>(IDC_GROUP2_EDIT)->text(), "40");
    EXPECT_EQ(rig.Item<QLineEdit>(IDC_SHADOW_X)->text(), "-3");
    rig.Item<QSlider>(IDC_GROUP2_SLIDER)->setValue(60);
    EXPECT_TRUE(WaitFor([&] { return rig.sheet.notices >= 1; }, 2000));
    const ShadowParams& p = rig.Processor<FCPixelAddShadow>()->GetShadow();
    EXPECT_EQ(p.nSmooth, 20);
    EXPECT_EQ(p.nAlpha, 60);
    EXPECT_EQ(p.nOffsetX, -3);
    EXPECT_EQ(p.nOffsetY, 9);
    EXPECT_EQ(p.crColor & 0xFFFFFF, 0x102030u);
}

TEST(EffectPages, PerspectiveTakesNegativeOffsetsSkewRefusesThem)
{
    const struct
    {
        int id;
        const char* typed;
        bool accepted;
    } cases[] = {{effectid::Perspective, "-100", true}, {effectid::Perspective, "100", true},
                 {effectid::Skew, "0", true}, {effectid::Skew, "-1", false}, {effectid::Skew, "100", true},
                 {effectid::Perspective, "101", false}};
    for (const auto& c : cases) {
        PageRig rig(c.id);
        testsupport::AnswerPrompts prompts;
        auto* edit = rig.Item<QLineEdit>(IDC_GROUP1_EDIT);
        edit->setText(c.typed);
        EXPECT_EQ(bool(rig.page->UpdateData(TRUE)), c.accepted) << c.id << " " << c.typed;
        EXPECT_EQ(prompts.asked.empty(), c.accepted) << c.id << " " << c.typed;
        const int stored = c.id == effectid::Skew ? rig.Processor<FCPixelSkewEx>()->m_nHorizontal
                                                  : rig.Processor<FCPixelPerspectiveEx>()->m_nHorizontal;
        if (c.accepted)
            EXPECT_EQ(stored, atoi(c.typed));
        else
            EXPECT_NE(stored, atoi(c.typed));
    }
}

// The path a picture page's processor holds.
std::string PathOf(const CFilterImage& filter)
{
    const FCSinglePixelProcessBase* p = filter.GetProcessor();
    if (auto* frame = dynamic_cast<const FCPixelPatternFrameEx*>(p))
        return frame->m_strPath;
    if (auto* pattern = dynamic_cast<const FCPixelFillPatternEx*>(p))
        return pattern->m_strPath;
    if (auto* clip = dynamic_cast<const FCPixelClip*>(p))
        return clip->GetPath();
    return {};
}

// The 3D frame, watermark and magic frame pages take a browsed picture with one notice and show
// it; a path that gives no picture is kept, shows no thumbnail, and the effect then leaves the
// picture as it was.
TEST(EffectPages, PicturePagesTakeABrowsedPictureAndAPathWithoutOneChangesNothing)
{
    const QString picture = FramePicture();
    const QString missing = testsupport::TempPath("no-such-picture.png");
    const FCObjImage stripes = *StripesLayer();
    for (int id : {effectid::Frame3D, effectid::Watermark, effectid::MagicFrame})
        for (const QString& path : {picture, missing}) {
            PageRig rig(id);
            const int before = rig.sheet.notices;
            testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
                PromptAnswer a;
                if (r.kind == PromptRequest::ImageFile)
                    a.result = IDOK, a.paths = QStringList{path};
                return a;
            });
            rig.Item<CBCGPEdit>(IDC_EFFECT_IMAGE_PATH)->GetBrowseAction()->trigger();
            EXPECT_EQ(rig.sheet.notices, before + 1) << id;
            EXPECT_EQ(PathOf(rig.filter), path.toStdString()) << id;
            const bool loads = path == picture;
            if (id == effectid::Watermark) {
                // The preview shows the picture at the top left anchor on white.
                const QImage face = rig.Item<CDrawnPreviewButton>(IDC_WATERMARK_PREVIEW)->RenderFace();
                ASSERT_FALSE(face.isNull());
                EXPECT_EQ(face.pixel(2, 2) != qRgb(255, 255, 255), loads) << path.toStdString();
                EXPECT_EQ(face.pixel(face.width() - 2, face.height() - 2), qRgb(255, 255, 255));
            } else {
                const CxImage* thumbnail = id == effectid::Frame3D
                    ? static_cast<CPageFilterImage3DFrame*>(rig.page.get())->GetThumbnail()
                    : static_cast<CPageFilterImageMagicFrame*>(rig.page.get())->GetThumbnail();
                EXPECT_EQ(thumbnail != nullptr, loads) << id;
                auto* button = rig.Item<CPreviewButton>(id == effectid::Frame3D ? IDC_FRAME_THUMBNAIL
                                                                               : IDC_MAGIC_THUMBNAIL);
                EXPECT_EQ(button->GetImage(), thumbnail) << id;
            }
            if (!loads) {
                FCObjImage image = stripes;
                image.ApplyProcessor(*rig.filter.GetProcessor()->Clone());
                EXPECT_TRUE(SamePixels(image, stripes)) << id;
            }
            if (loads)
                EXPECT_TRUE(rig.page->GetSafeHwnd()->grab().save(testsupport::ArtifactPath(
                    QStringLiteral("effect-page-%1-picture.png").arg(id))));
        }
}

// The watermark's anchor and layout radios and its texture check write the processor; the
// preview follows the anchor.
TEST(EffectPages, WatermarkAnchorsTheSampleWhereItsRadioSays)
{
    auto processor = std::make_unique<FCPixelFillPatternEx>(0, FramePicture().toStdString(), 255, false, 0);
    PageRig rig(effectid::Watermark, std::move(processor));
    auto* pattern = rig.Processor<FCPixelFillPatternEx>();
    QTest::mouseClick(rig.Item<QRadioButton>(IDC_ANCHOR_FIRST + 8), Qt::LeftButton);
    EXPECT_EQ(pattern->m_nAnchor, 8);
    QTest::mouseClick(rig.Item<QRadioButton>(IDC_LAYOUT_STRETCHED), Qt::LeftButton);
    EXPECT_EQ(pattern->m_nPlacement, 2);
    auto* texture = rig.Item<QCheckBox>(IDC_WATERMARK_TEXTURE);
    QTest::mouseClick(texture, Qt::LeftButton, {}, QPoint(6, texture->height() / 2));
    EXPECT_TRUE(pattern->m_bOnlyTexture);
    EXPECT_EQ(rig.sheet.notices, 3);
    const QImage face = rig.Item<CDrawnPreviewButton>(IDC_WATERMARK_PREVIEW)->RenderFace();
    EXPECT_EQ(face.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_NE(face.pixel(face.width() - 2, face.height() - 2), qRgb(255, 255, 255));
}

// A shell list's current item is the magic frame's mask: no item changes nothing.
TEST(EffectPages, MagicFrameTakesTheCurrentShellItemAsItsMask)
{
    PageRig rig(effectid::MagicFrame);
    EXPECT_EQ(rig.page->SendMessage(WM_PREVIEW_ITEM_FOCUSED, 0), 0);
    EXPECT_EQ(rig.sheet.notices, 0);
    EXPECT_EQ(PathOf(rig.filter), "");
    const QString picture = FramePicture();
    EXPECT_EQ(rig.page->SendMessage(WM_PREVIEW_ITEM_FOCUSED, WPARAM(&picture)), 0);
    EXPECT_EQ(rig.sheet.notices, 1);
    EXPECT_EQ(PathOf(rig.filter), picture.toStdString());
    EXPECT_NE(static_cast<CPageFilterImageMagicFrame*>(rig.page.get())->GetThumbnail(), nullptr);
    EXPECT_EQ(rig.Item<QLineEdit>(IDC_EFFECT_IMAGE_PATH)->text(), picture);
}

// The Add Text page: a size picked from the list is the font's size in pixels with one notice, a
// fractional size shows and stores as its whole part, "V" sets the format's flags to exactly 2
// and back to 0, "Drop Shadow" is on only while the shadow is, and a family the desktop lacks is
// kept.
TEST(EffectPages, AddTextSizesVerticalTextShadowAndAnUnknownFamily)
{
    ObjTextStyle style;
    style.Text = "Stamp";
    style.m_font = std::make_unique<Gdiplus::Font>(QStringLiteral("No Such Family Here"), 10.5f, 0,
                                                   Gdiplus::UnitPixel);
    style.m_format = std::make_unique<Gdiplus::StringFormat>();
    style.m_format->SetFormatFlags(0x1000 | 2);
    if (style.m_shadow)
        style.m_shadow->UseShadow = 0;
    PageRig rig(effectid::AddText, std::make_unique<FCPixelAddText>(std::make_unique<CTextObj>(style), 1, 0));
    auto* page = static_cast<CPageFilterImageAddText*>(rig.page.get());
    auto* size = rig.Item<QComboBox>(IDC_CLIP_SIZE);
    EXPECT_EQ(size->currentText().trimmed(), "10");
    EXPECT_FALSE(rig.Item<QCheckBox>(IDC_CLIP_VERTICAL)->isChecked()) << "flags other than 2 are not vertical";
    EXPECT_FALSE(rig.Item<QPushButton>(IDC_CLIP_DROP_SHADOW)->isEnabled());

    const int notices = rig.sheet.notices;
    // " 36" picked from the list.
    size->setCurrentIndex(13);
    emit size->activated(13);
    EXPECT_EQ(rig.sheet.notices, notices + 1);
    ASSERT_NE(page->Style()->m_font, nullptr);
    EXPECT_EQ(page->Style()->m_font->GetSize(), 36.0f);
    EXPECT_EQ(page->Style()->m_font->Family().Name(), "No Such Family Here");

    auto tick = [&](int id) {
        auto* check = rig.Item<QCheckBox>(id);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    };
    tick(IDC_CLIP_VERTICAL);
    EXPECT_EQ(page->Style()->m_format->GetFormatFlags(), 2);
    tick(IDC_CLIP_VERTICAL);
    EXPECT_EQ(page->Style()->m_format->GetFormatFlags(), 0);

    tick(IDC_CLIP_SHADOW);
    EXPECT_TRUE(page->Style()->m_shadow->UseShadow);
    EXPECT_TRUE(rig.Item<QPushButton>(IDC_CLIP_DROP_SHADOW)->isEnabled());

    // A size that is no number is refused and the font stays.
    testsupport::AnswerPrompts prompts;
    size->setEditText("big");
    EXPECT_EQ(rig.page->OnOptionChanged(), 0);
    EXPECT_FALSE(prompts.asked.empty());
    EXPECT_EQ(page->Style()->m_font->GetSize(), 36.0f);
    EXPECT_TRUE(rig.page->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("effect-page-add-text.png")));
}

} // namespace
