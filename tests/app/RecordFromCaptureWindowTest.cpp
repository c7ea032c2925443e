// Recording as a user does it in the program's capture window, under a window manager: the Video
// mode button, then Capture opens the recorder window with its frame around the profile's area;
// Start records, Stop ends it, the preview plays the recording and opens the output sheet, and
// the AVI file of the area stays in the capture folder.

#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/Ids.h"
#include "app/Ids.h"
#include "capture/CVideoCapture.h"
#include "capture/InputOptions.h"
#include "capture/options/CCursorOptions.h"
#include "pages/CSheetQuorvex.h"
#include "recorder/CDlgPreviewVideo.h"
#include "recorder/CDlgRecordScreen.h"
#include "recorder/RecorderIds.h"
#include "recorder/VideoCaptureRun.h"
#include "resources/StringTable.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/XServer.h"
#include "tests/platform/MediaTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"
#include "tests/common/TestSupport.h"

using namespace captor_ids;

namespace {

constexpr int kX = 60, kY = 70, kW = 320, kH = 240;
constexpr uint8_t kTag = 0x33;

using testsupport::ArtifactPath;

template <class T> T* OpenWindow(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            if (auto* wnd = dynamic_cast<T*>(CWnd::FromHandle(w)))
                return wnd;
    return nullptr;
}

void Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
}

class RecordFromCaptureWindow : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        Start({"-s"});
        app->RunStartCommand(app_ids::ID_NEW_PROFILE);
        frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
        ASSERT_NE(frame, nullptr);
        view = frame->GetCaptorView();
        ASSERT_NE(view, nullptr);
    }

    CCaptorMainFrame* frame = nullptr;
    CCaptorView* view = nullptr;
};

} // namespace

TEST_F(RecordFromCaptureWindow, VideoModeCaptureStartStopPreviewsAndKeepsTheAvi)
{
    xtest::Connection x;
    xtest::WindowSpec spec = xtest::Spec(kX, kY, kW, kH);
    spec.tag = kTag;
    spec.overrideRedirect = true;
    x.Create(spec);
    x.WarpPointer(1900, 1060);

    Click(view->GetButton(IDC_VIDEO_MODE));
    auto* profile = dynamic_cast<CVideoCapture*>(view->GetProfile());
    ASSERT_NE(profile, nullptr) << "the Video button makes the profile a video profile";
    // The profile's area: a fixed region at its start position, as its input page sets it.
    profile->Input = VideoInput::Region;
    CRegionOptions* region = profile->GetRegionOptions();
    region->SelectionMethod = 2;
    region->UseStartPosition = 1;
    region->StartX = kX;
    region->StartY = kY;
    region->Width = kW;
    region->Height = kH;
    // No sound device in the test's world.
    profile->IncludeAudio = 0;
    profile->VideoDevice.FrameRate = 10;
    profile->CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    if (!view->GetButton(IDC_PREVIEW)->isChecked())
        Click(view->GetButton(IDC_PREVIEW));
    ASSERT_TRUE(profile->bEnablePreviewWindow);

    const QStringList before = QDir(GetVideoCaptureFolder()).entryList({"*.avi"}, QDir::Files);
    testsupport::AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (r.text == LoadStringText(recorderids::IDS_CANCEL_VIDEO_CAPTURE))
            a.result = IDYES; // leave the preview without running the outputs
        return a;
    });

    // The user's steps, polled from whichever window's loop runs; each acts once its window is
    // there. Everything still open after 90 s is closed and the test fails.
    int step = 0;
    bool busy = false, previewShowedAFrame = false, sheetOpened = false;
    QImage shownPicture;
    QRect ring;
    QElapsedTimer clock;
    clock.start();
    QTimer ticker;
    ticker.setInterval(30);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (busy)
            return;
        busy = true;
        if (clock.elapsed() > 90000) {
            ticker.stop();
            ADD_FAILURE() << "step " << step << " did not come within 90 s";
            if (auto* rec = OpenWindow<CDlgRecordScreen>("Quorvex Recorder"))
                rec->EndDialog(IDCANCEL);
            if (auto* preview = OpenWindow<CDlgPreviewVideo>("Preview Video"))
                preview->EndDialog(IDCANCEL);
        } else if (step == 0) {
            if (auto* rec = OpenWindow<CDlgRecordScreen>("Quorvex Recorder")) {
                ring = rec->GetRecordFrame().GetSafeHwnd()->geometry();
                Click(rec->GetDlgItem(int(recorderids::IDC_START)));
                step = 1;
            }
        } else if (step == 1) {
            auto* rec = OpenWindow<CDlgRecordScreen>("Quorvex Recorder");
            auto* frames = rec ? qobject_cast<QLabel*>(rec->GetDlgItem(int(recorderids::IDC_FRAMES))) : nullptr;
            if (frames && frames->text().toInt() >= 10) {
                EXPECT_FALSE(rec->GetDlgItem(int(recorderids::IDC_START))->isEnabled());
                EXPECT_TRUE(rec->GetDlgItem(int(recorderids::IDC_PAUSE))->isEnabled());
                rec->GetSafeHwnd()->grab().save(ArtifactPath("recorder-from-capture-window.png"));
                Click(rec->GetDlgItem(IDOK));
                step = 2;
            }
        } else if (step == 2) {
            auto* preview = OpenWindow<CDlgPreviewVideo>("Preview Video");
            if (preview && (preview->GetShownPictureCount() > 0 || !preview->GetPlayerMessage().isEmpty())) {
                previewShowedAFrame = preview->GetShownPictureCount() > 0;
                shownPicture = preview->GetShownPicture();
                preview->GetSafeHwnd()->grab().save(ArtifactPath("preview-from-capture-window.png"));
                // "Output Options..." opens the profile's output sheet; cancelled here.
                QWidget* options = preview->GetDlgItem(int(recorderids::IDC_OUTPUT_OPTIONS));
                EXPECT_TRUE(options->isEnabled());
                std::function<void(int)> closeSheet = [&](int tries) {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (modal && dynamic_cast<CSheetQuorvex*>(CWnd::FromHandle(modal))) {
                        sheetOpened = true;
                        if (auto* sheet = qobject_cast<QDialog*>(modal))
                            sheet->reject();
                    } else if (tries < 500) {
                        QTimer::singleShot(20, [&closeSheet, tries] { closeSheet(tries + 1); });
                    }
                };
                QTimer::singleShot(20, [&closeSheet] { closeSheet(0); });
                Click(options);
                Click(preview->GetDlgItem(IDCANCEL));
                step = 3;
            }
        }
        busy = false;
    });
    ticker.start();
    Click(view->GetButton(ID_CAPTURE));
    ticker.stop();

    EXPECT_EQ(step, 3);
    EXPECT_EQ(ring, QRect(kX - 3, kY - 3, kW + 6, kH + 6)) << "the record frame around the area";
    EXPECT_TRUE(previewShowedAFrame) << "the preview played the recording";
    // The preview shows the area as recorded (5 bits a channel at worst).
    if (shownPicture.size() == QSize(kW, kH)) {
        for (const QPoint p : {QPoint(10, 10), QPoint(kW / 2, kH / 2), QPoint(kW - 11, kH - 11)}) {
            const uint32_t want = xtest::Pattern(p.x(), p.y(), kTag);
            const QColor got = shownPicture.pixelColor(p);
            EXPECT_NEAR(got.blue(), int(want & 0xFF), 10);
            EXPECT_NEAR(got.green(), int((want >> 8) & 0xFF), 10);
            EXPECT_NEAR(got.red(), int((want >> 16) & 0xFF), 10);
        }
    } else {
        ADD_FAILURE() << "the preview's picture is " << shownPicture.width() << "x" << shownPicture.height();
    }
    EXPECT_TRUE(sheetOpened) << "Output Options... opened the output sheet";
    for (const PromptRequest& r : prompts.asked)
        EXPECT_EQ(r.text, LoadStringText(recorderids::IDS_CANCEL_VIDEO_CAPTURE)) << "only the preview's question";

    QStringList added = QDir(GetVideoCaptureFolder()).entryList({"*.avi"}, QDir::Files);
    for (const QString& old : before)
        added.removeAll(old);
    ASSERT_EQ(added.size(), 1) << "one recording in the capture folder";
    const QString path = GetVideoCaptureFolder() + "/" + added[0];
    auto probe = mediatest::Probe(path);
    EXPECT_EQ(probe["v.width"], QString::number(kW));
    EXPECT_EQ(probe["v.height"], QString::number(kH));
    EXPECT_GE(probe["v.nb_read_packets"].toInt(), 5);
    // The area under the frame, through the profile's codec (5 bits a channel at worst).
    const QByteArray first = mediatest::FirstFrameBGR(path);
    ASSERT_EQ(first.size(), kW * kH * 3);
    int most = 0;
    for (int py = 0; py < kH; py += 5)
        for (int px = 0; px < kW; px += 5) {
            const auto* p = reinterpret_cast<const uchar*>(first.constData()) + (py * kW + px) * 3;
            const uint32_t want = xtest::Pattern(px, py, kTag);
            for (int s = 0; s < 3; ++s)
                most = std::max(most, std::abs(int(p[s]) - int((want >> (8 * s)) & 0xFF)));
        }
    EXPECT_LE(most, 10);
}
