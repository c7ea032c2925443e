// Skinned dialogs and pages: the background and control brushes follow the registry's "Skin" key.

#include "controls/CDlgSkin.h"
#include "controls/CPageSkin.h"
#include "controls/DialogSkinManager.h"
#include "platform/framework/CPropertySheet.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/CBCGPRegistry.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct SkinValues
{
    std::optional<int> mode;
    std::optional<DWORD> color;
    std::optional<QString> picture;
};

void writeSkin(const SkinValues& v)
{
    appprofile::SetRegistryKey("Quorvex 9");
    appprofile::SetProfileName("Quorvex");
    if (!v.mode && !v.color && !v.picture)
        return;
    CBCGPRegistry reg(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey(appprofile::SectionKey("Skin")));
    if (v.mode)
        reg.Write("Dialog", *v.mode);
    if (v.color)
        reg.Write("DialogColor", *v.color);
    if (v.picture)
        reg.Write("DialogBk", *v.picture);
}

// A 4 x 3 tile whose every pixel is distinct, to see where each copy starts.
QString writeTile()
{
    QImage tile(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            tile.setPixel(x, y, qRgb(40 * x, 60 * y, 200));
    const QString path = testsupport::TempPath("tile.png");
    EXPECT_TRUE(tile.save(path));
    return path;
}

class SkinnedDialog : public CDlgSkin
{
public:
    BOOL OnInitDialog() override
    {
        auto* layout = new QVBoxLayout(GetSafeHwnd());
        label = new QLabel("Static text");
        edit = new QLineEdit;
        layout->addWidget(label);
        layout->addWidget(edit);
        GetSafeHwnd()->resize(120, 90);
        return CDlgSkin::OnInitDialog();
    }
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
};

// A page as the option sheets hold it: a label on the page, inside a sheet's tab.
class SkinnedPage : public CPageSkin
{
public:
    SkinnedPage() : CPageSkin(1) { SetCaption("Page"); }
    BOOL OnInitDialog() override
    {
        label = new QLabel("Static text", GetSafeHwnd());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(20, 20, 100, 60);
        return CPageSkin::OnInitDialog();
    }
    QLabel* label = nullptr;
};

QImage grabDialog(SkinnedDialog& dlg)
{
    dlg.Create();
    QWidget* w = dlg.GetSafeHwnd();
    w->ensurePolished();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class DialogSkin : public testing::Test
{
protected:
    void TearDown() override { DialogSkinManager::Release(); }
};

TEST_F(DialogSkin, ModesAndColoursFromTheRegistry)
{
    struct Case
    {
        const char* name;
        SkinValues values;
        int mode;
        QRgb corner; // the dialog's top-left pixel; 0 for "as the base dialog draws it"
    };
    const Case cases[] = {
        {"no Skin key: solid default", {}, 1, qRgb(0xF7, 0xF7, 0xF7)},
        {"solid colour (COLORREF is blue-green-red)", {1, 0x0000FF, std::nullopt}, 1, qRgb(255, 0, 0)},
        {"only the colour written: mode stays solid", {std::nullopt, 0x00FF00, std::nullopt}, 1, qRgb(0, 255, 0)},
        {"mode 0 leaves the base dialog", {0, 0x0000FF, std::nullopt}, 0, 0},
        {"picture that cannot be read: the colour", {2, 0xFF0000, QString("/nonexistent/skin.png")}, 2,
         qRgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSkinManager::Release();
        CBCGPRegistry(FALSE, FALSE).DeleteKey(appprofile::SectionKey("Skin"));
        writeSkin(c.values);
        DialogSkinManager* skin = DialogSkinManager::Instance();
        EXPECT_EQ(skin->GetMode(), c.mode);
        SkinnedDialog dlg;
        const QImage image = grabDialog(dlg);
        if (c.corner)
            EXPECT_EQ(image.pixel(1, 1), c.corner);
        else
            EXPECT_EQ(image.pixel(1, 1), dlg.GetSafeHwnd()->palette().color(QPalette::Window).rgb());
        dlg.DestroyWindow();

        // A skinned page in a sheet paints the same, under its label too.
        CPropertySheet sheet(QString("Sheet"));
        SkinnedPage page;
        sheet.AddPage(&page);
        sheet.Create();
        QWidget* pageWidget = page.GetSafeHwnd();
        ASSERT_NE(pageWidget, nullptr);
        sheet.GetSafeHwnd()->resize(300, 220);
        sheet.GetSafeHwnd()->show();
        QCoreApplication::processEvents();
        const QImage pageImage = pageWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb expected =
            c.corner ? c.corner : pageWidget->palette().color(QPalette::Window).rgb();
        EXPECT_EQ(pageImage.pixel(1, 1), expected);
        // Below the label's one line of text, inside the label.
        EXPECT_EQ(pageImage.pixel(page.label->geometry().bottomRight() - QPoint(2, 2)), expected);
        sheet.DestroyWindow();
    }
}

TEST_F(DialogSkin, PictureTilesFromTheTopLeftWithoutSeams)
{
    writeSkin({2, std::nullopt, writeTile()});
    SkinnedDialog dlg;
    const QImage image = grabDialog(dlg);
    // Every pixel is the tile's pixel at (x mod 4, y mod 3), however far from the corner.
    for (QPoint p : {QPoint(0, 0), QPoint(3, 2), QPoint(4, 3), QPoint(57, 41), QPoint(119, 89)})
        EXPECT_EQ(image.pixel(p), qRgb(40 * (p.x() % 4), 60 * (p.y() % 3), 200)) << p.x() << "," << p.y();
    // The static control draws no background of its own: the tile shows through behind it.
    EXPECT_FALSE(dlg.label->autoFillBackground());
    const QPoint inLabel = dlg.label->geometry().topLeft() + QPoint(1, 1);
    EXPECT_EQ(qBlue(image.pixel(inLabel)), 200);
    dlg.DestroyWindow();
}

TEST_F(DialogSkin, ControlBrushStartsAtMinusTheControlsPositionAndEditsGetNone)
{
    writeSkin({2, std::nullopt, writeTile()});
    SkinnedDialog dlg;
    grabDialog(dlg);
    DialogSkinManager* skin = DialogSkinManager::Instance();
    dlg.label->move(30, 50);
    const std::optional<QBrush> brush = skin->OnCtlColor(dlg.label, DialogSkinManager::CtlStatic);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->transform().dx(), -30);
    EXPECT_EQ(brush->transform().dy(), -50);
    EXPECT_FALSE(skin->OnCtlColor(dlg.edit, DialogSkinManager::CtlEdit));
    dlg.DestroyWindow();

    // Mode 0 and an unreadable picture give no brush either.
    DialogSkinManager::Release();
    writeSkin({0, std::nullopt, std::nullopt});
    EXPECT_FALSE(DialogSkinManager::Instance()->OnCtlColor(nullptr, DialogSkinManager::CtlStatic));
    DialogSkinManager::Release();
    writeSkin({2, std::nullopt, QString("/nonexistent.png")});
    EXPECT_FALSE(DialogSkinManager::Instance()->OnCtlColor(nullptr, DialogSkinManager::CtlStatic));
}

// Under a dark look (light text on dark windows) a label on a light skin would be light on
// light: the text on the skin takes black or white by the skin's lightness.
TEST_F(DialogSkin, LabelsOnTheSkinStayReadableUnderADarkLook)
{
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    QApplication::setPalette(dark);
    struct Case
    {
        const char* name;
        SkinValues values;
        bool darkText;
    };
    const Case cases[] = {
        {"default light skin", {}, true},
        {"dark solid colour", {1, 0x202020, std::nullopt}, false},
        {"light picture", {2, std::nullopt, QString()}, true},
        {"mode 0: the look's own text on the look's window", {0, std::nullopt, std::nullopt}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSkinManager::Release();
        CBCGPRegistry(FALSE, FALSE).DeleteKey(appprofile::SectionKey("Skin"));
        writeSkin(c.values);
        SkinnedDialog dlg;
        const QImage image = grabDialog(dlg);
        const QRgb back = image.pixel(1, 1);
        // The text's pixels are those of the label farthest from the background.
        const QRect label = dlg.label->geometry();
        int farthest = 0;
        QRgb text = back;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                const int d = std::abs(qGray(p) - qGray(back));
                if (d > farthest)
                    farthest = d, text = p;
            }
        EXPECT_GT(farthest, 120) << "text grey " << qGray(text) << " on " << qGray(back);
        EXPECT_EQ(qGray(text) < qGray(back), c.darkText);
        dlg.DestroyWindow();
    }
    QApplication::setPalette(saved);
}

TEST_F(DialogSkin, BuiltInPictureWithoutAFileAndReleaseRereads)
{
    writeSkin({2, std::nullopt, QString()});
    EXPECT_EQ(DialogSkinManager::Instance()->GetPicture(), DialogSkinManager::BuiltInPicture());
    // The settings page writes a new choice and releases the manager: the next use sees it.
    writeSkin({1, 0x123456, std::nullopt});
    EXPECT_EQ(DialogSkinManager::Instance()->GetMode(), 2);
    DialogSkinManager::Release();
    EXPECT_EQ(DialogSkinManager::Instance()->GetMode(), 1);
    EXPECT_EQ(DialogSkinManager::Instance()->GetColor(), 0x123456u);
}

} // namespace
