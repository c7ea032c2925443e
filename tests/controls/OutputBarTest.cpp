// The preview bar and its panes: where the panes and buttons go for one or two panes, stacked or
// side by side; effect previews that never touch the source; zoom steps of a pane; and what a
// pane paints.

#include "controls/COutputBar.h"
#include "controls/CViewPreviewImage.h"
#include "effects/LookupTableAdjust.h"
#include "imaging/FCObjImage.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QColor>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>

namespace {

// A 24-bit picture whose every pixel differs from its neighbours.
FCObjImage* NewPicture(int w, int h)
{
    auto* image = new FCObjImage(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image->GetBits(x, y);
            p[0] = BYTE(x * 7 + y), p[1] = BYTE(y * 5), p[2] = BYTE(200 - x - y);
        }
    return image;
}

QByteArray Bytes(const FCObjImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.GetMemStart()),
                      qsizetype(image.GetMemBlockSize()));
}

// A bar with its main pane, its client area the given size.
struct Bar
{
    explicit Bar(int twoPane, QSize client = {200, 300}) : bar(twoPane)
    {
        EXPECT_TRUE(bar.Create("Preview", nullptr, QRect(0, 0, 300, 400), TRUE, 33320,
                               WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(bar.CreatePreviewPane());
        bar.GetDockWidget()->show();
        bar.GetClientWidget()->setFixedSize(client);
        QApplication::processEvents();
    }
    QRect Pane(CViewPreviewImage* pane) const { return pane->GetSafeHwnd()->geometry(); }
    QRect Button(int i) const { return bar.GetButton(i)->geometry(); }

    COutputBar bar;
};

} // namespace

TEST(OutputBar, PanesAndButtonsFollowTheLayoutOfTheBand)
{
    struct Case
    {
        bool second, stacked;
        QSize client;
        QRect main, other, button0, lastButton;
    } cases[] = {
        // One pane: buttons along the bottom or down the right edge (6 of them, no second).
        {false, true, {120, 200}, {0, 0, 120, 180}, {}, {0, 180, 20, 20}, {100, 180, 20, 20}},
        {false, false, {120, 200}, {0, 0, 100, 200}, {}, {100, 0, 20, 33}, {100, 165, 20, 33}},
        // Two panes: the band between them; the second pane first.
        {true, true, {140, 220}, {0, 120, 140, 100}, {0, 0, 140, 100}, {0, 100, 20, 20},
         {120, 100, 20, 20}},
        {true, false, {220, 140}, {120, 0, 100, 140}, {0, 0, 100, 140}, {100, 0, 20, 20},
         {100, 120, 20, 20}},
        // Narrower than the band: nothing fails, the panes have no room.
        {false, false, {15, 60}, {0, 0, 0, 60}, {}, {-5, 0, 20, 10}, {-5, 50, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client.width() << "x" << c.client.height()
                                        << (c.second ? " two" : " one")
                                        << (c.stacked ? " stacked" : " side"));
        Bar b(c.second ? 1 : 0, c.client);
        EXPECT_EQ(b.bar.GetButtonCount(), c.second ? 7 : 6);
        if (!c.stacked)
            QTest::mouseClick(b.bar.GetButton(5), Qt::LeftButton); // "Bottom"
        if (c.second)
            QTest::mouseClick(b.bar.GetButton(6), Qt::LeftButton); // "Another Window"
        EXPECT_EQ(b.bar.IsStacked(), c.stacked);
        ASSERT_EQ(b.bar.GetSecondPane() != nullptr, c.second);
        EXPECT_EQ(b.Pane(b.bar.GetPreviewPane()), c.main);
        if (c.second)
            EXPECT_EQ(b.Pane(b.bar.GetSecondPane()), c.other);
        EXPECT_EQ(b.Button(0), c.button0);
        EXPECT_EQ(b.Button(b.bar.GetButtonCount() - 1), c.lastButton);
    }
}

TEST(OutputBar, EffectPreviewsRunOnFreshCopiesAndNeverChangeTheSource)
{
    Bar b(1);
    FCObjImage* source = NewPicture(17, 9);
    const QByteArray original = Bytes(*source);
    b.bar.SetSourceImage(source);
    EXPECT_EQ(b.bar.GetPreviewPane()->GetImage(), source);

    FCPixelInvert invert;
    for (int i = 0; i < 10; ++i)
        b.bar.PreviewProcessor(&invert);
    EXPECT_EQ(b.bar.GetSourceImage(), source);
    EXPECT_EQ(Bytes(*source), original);
    // One inversion of the source, at 32 bits, whatever came before.
    FCObjImage* shown = b.bar.GetPreviewImage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(b.bar.GetPreviewPane()->GetImage(), shown);
    ASSERT_EQ(shown->ColorBits(), 32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(shown->GetBits(x, y)[c], 255 - source->GetBits(x, y)[c]) << x << "," << y;

    // No processor: the copy as it is.
    b.bar.PreviewProcessor(nullptr);
    EXPECT_EQ(Bytes(*b.bar.GetPreviewImage()), original);

    // The same picture again is kept, not freed; "Another Window" shows it untouched.
    b.bar.SetSourceImage(source);
    EXPECT_EQ(b.bar.GetSourceImage(), source);
    EXPECT_EQ(Bytes(*source), original);
    QTest::mouseClick(b.bar.GetButton(6), Qt::LeftButton);
    ASSERT_NE(b.bar.GetSecondPane(), nullptr);
    EXPECT_EQ(b.bar.GetSecondPane()->GetImage(), source);
    // The zoom buttons reach both panes.
    QTest::mouseClick(b.bar.GetButton(4), Qt::LeftButton); // 1:1
    for (CViewPreviewImage* pane : {b.bar.GetSecondPane(), b.bar.GetPreviewPane()}) {
        EXPECT_FALSE(pane->IsFitMode());
        EXPECT_FLOAT_EQ(pane->GetZoomFactor(), 1.0f);
    }
    QTest::mouseClick(b.bar.GetButton(6), Qt::LeftButton);
    EXPECT_EQ(b.bar.GetSecondPane(), nullptr);
}

TEST(OutputBar, SourceFilesAndFocusNotices)
{
    Bar b(0);
    const QString path = testsupport::TempPath("source.png");
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(picture.save(path));
    FCPixelInvert invert;
    b.bar.SetSourceFile(path, &invert);
    ASSERT_NE(b.bar.GetSourceImage(), nullptr);
    EXPECT_EQ(b.bar.GetSourceImage()->Width(), 30);
    ASSERT_NE(b.bar.GetPreviewImage(), nullptr);
    const BYTE* p = b.bar.GetPreviewImage()->GetBits(3, 3);
    EXPECT_EQ(QColor(p[2], p[1], p[0]), QColor(245, 55, 225));

    // An unreadable file leaves no source and an empty pane; the bar goes on working.
    const QString broken = testsupport::TempPath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    b.bar.SetSourceFile(broken, &invert);
    EXPECT_EQ(b.bar.GetSourceImage(), nullptr);
    EXPECT_EQ(b.bar.GetPreviewPane()->GetImage(), nullptr);

    // A file list's focus notice loads the item; one without an item clears the source.
    EXPECT_EQ(b.bar.SendMessage(WM_PREVIEW_ITEM_FOCUSED, WPARAM(&path), 0), 1);
    ASSERT_NE(b.bar.GetSourceImage(), nullptr);
    EXPECT_EQ(b.bar.SendMessage(WM_PREVIEW_ITEM_FOCUSED, 0, 0), 1);
    EXPECT_EQ(b.bar.GetSourceImage(), nullptr);
    EXPECT_EQ(b.bar.GetPreviewPane()->GetImage(), nullptr);
}

TEST(PreviewPane, ZoomStepsThroughItsTableFromTheFittedFactor)
{
    Bar b(0, {150, 150 + COutputBar::kBand});
    CViewPreviewImage* pane = b.bar.GetPreviewPane();
    ASSERT_EQ(pane->GetClientSize(), QSize(150, 150));

    // A 1 x 1 picture fits at 150 (no clamp); Zoom In finds nothing above and steps once.
    b.bar.SetSourceImage(NewPicture(1, 1));
    EXPECT_FLOAT_EQ(pane->GetZoomFactor(), 150.0f);
    EXPECT_EQ(pane->GetDisplayRect(), QRect(0, 0, 150, 150));
    QTest::mouseClick(b.bar.GetButton(0), Qt::LeftButton);
    EXPECT_FALSE(pane->IsFitMode());
    EXPECT_FLOAT_EQ(pane->GetZoomFactor(), 1.5f);
    EXPECT_EQ(pane->GetDisplayRect(), QRect(74, 74, 1, 1));

    // A tall thin picture fits at 0.0075; Zoom Out goes to the table's first entry.
    QTest::mouseClick(b.bar.GetButton(3), Qt::LeftButton); // fit
    b.bar.SetSourceImage(NewPicture(1, 20000));
    EXPECT_FLOAT_EQ(pane->GetZoomFactor(), 0.0075f);
    QTest::mouseClick(b.bar.GetButton(1), Qt::LeftButton);
    EXPECT_FLOAT_EQ(pane->GetZoomFactor(), 0.01f);
    EXPECT_EQ(pane->GetZoomIndex(), 0);
    // Stepping out outside fit mode stops at the second entry; entry 0 came only from fitting.
    QTest::mouseClick(b.bar.GetButton(0), Qt::LeftButton);
    QTest::mouseClick(b.bar.GetButton(0), Qt::LeftButton);
    EXPECT_FLOAT_EQ(pane->GetZoomFactor(), 0.03f);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(b.bar.GetButton(1), Qt::LeftButton);
    EXPECT_FLOAT_EQ(pane->GetZoomFactor(), 0.02f);

    for (auto [asked, kept] : {std::pair{0.001f, 0.01f}, {1000.0f, 100.0f}, {2.5f, 2.5f}}) {
        pane->SetZoom(asked);
        EXPECT_FLOAT_EQ(pane->GetZoomFactor(), kept) << asked;
    }
}

// "Zoom to" asks for a percent once and gives it to the pane as its factor; Cancel keeps the
// zoom.
TEST(PreviewPane, ZoomToTakesTheChosenPercent)
{
    Bar b(0, {150, 150 + COutputBar::kBand});
    CViewPreviewImage* pane = b.bar.GetPreviewPane();
    b.bar.SetSourceImage(NewPicture(40, 30));
    QToolButton* zoomTo = b.bar.GetButton(2);
    ASSERT_TRUE(zoomTo->isEnabled());
    for (const auto& [index, answer, factor] :
         {std::tuple{12, "OK", 1.5f}, {0, "OK", 0.01f}, {22, "Cancel", 0.01f}}) {
        SCOPED_TRACE(index);
        testsupport::OnNextModal(
            [&, index = index, answer = answer](QDialog* dialog) {
                auto* list = dialog->findChild<QComboBox*>();
                ASSERT_NE(list, nullptr);
                list->setCurrentIndex(index);
                EXPECT_TRUE(testsupport::PressButton(dialog, answer));
            },
            5000);
        QTest::mouseClick(zoomTo, Qt::LeftButton);
        EXPECT_FLOAT_EQ(pane->GetZoomFactor(), factor);
    }
}

TEST(PreviewPane, PaintsThePictureOnGreyAndScrollsAPictureLargerThanItself)
{
    Bar b(1, {100, 100 + COutputBar::kBand});
    CViewPreviewImage* pane = b.bar.GetPreviewPane();
    b.bar.SetSourceImage(NewPicture(40, 20));
    QTest::mouseClick(b.bar.GetButton(4), Qt::LeftButton); // 1:1
    ASSERT_EQ(pane->GetDisplayRect(), QRect(30, 40, 40, 20));
    const QImage screen = pane->GrabViewImage();
    ASSERT_EQ(screen.size(), QSize(100, 100));
    EXPECT_EQ(screen.pixel(5, 5), CViewPreviewImage::kBackground);
    const FCObjImage* source = b.bar.GetSourceImage();
    for (QPoint at : {QPoint(0, 0), QPoint(39, 19), QPoint(13, 7)}) {
        const BYTE* p = source->GetBits(at.x(), at.y());
        EXPECT_EQ(QColor(screen.pixel(at + QPoint(30, 40))), QColor(p[2], p[1], p[0])) << at.x();
    }

    // Three times larger than the pane: it starts at the origin, centred by scrolling.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(b.bar.GetButton(0), Qt::LeftButton);
    EXPECT_FLOAT_EQ(pane->GetZoomFactor(), 3.0f);
    EXPECT_EQ(pane->GetDisplayRect().left(), 0);
    EXPECT_EQ(pane->GetDisplayRect().size(), QSize(120, 60));
    EXPECT_EQ(pane->GetScrollPosition().x(), (120 - pane->GetClientSize().width()) / 2);
    // Without an image the pane is grey and keeps its zoom.
    b.bar.SetSourceImage(nullptr);
    EXPECT_EQ(pane->GetImage(), nullptr);
    EXPECT_FLOAT_EQ(pane->GetZoomFactor(), 3.0f);
    const QImage empty = pane->GrabViewImage();
    EXPECT_EQ(empty.pixel(50, 50), CViewPreviewImage::kBackground);
}
