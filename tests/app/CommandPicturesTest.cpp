// Every picture a command shows can be seen, in a light and in a dark look: the buttons of the
// capture window's and the editor's ribbons (application menu, tabs, collapsed panels, tab row),
// the editor's palettes and their kind menus, the tray icon and the capture window's own buttons.
// A picture is seen when enough of its pixels, drawn on the background it sits on, stand out from
// that background: a name the theme lacks draws nothing, a dark glyph on a dark look hardly
// anything.

#include "app/Ids.h"
#include "captor/CCaptorMainFrame.h"
#include "captor/CCaptorView.h"
#include "captor/CaptorRibbon.h"
#include "captor/Ids.h"
#include "editor/Ids.h"
#include "editor/PainterRibbon.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPVisualManager.h"
#include "resources/UiResources.h"
#include "tests/app/AppFixture.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Look
{
    const char* name;
    UINT id;
};

struct Picture
{
    QString where; // the frame, the place and the command
    QString name;  // the theme's name of the picture; empty where the table names none
    QColor background;
};

// Pixels of the picture, drawn 32 pixels wide on its background, that differ from the background
// by at least a quarter of the scale in one colour at least (a red cross on grey is as plain as a
// white one).
int PixelsStandingOut(const QIcon& icon, const QColor& background, QIcon::Mode mode = QIcon::Normal)
{
    constexpr int kSize = 32;
    QImage canvas(kSize, kSize, QImage::Format_ARGB32);
    canvas.fill(background);
    QPainter painter(&canvas);
    icon.paint(&painter, canvas.rect(), Qt::AlignCenter, mode);
    painter.end();
    const QRgb ground = background.rgb();
    int count = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const QRgb p = canvas.pixel(x, y);
            count += std::max({std::abs(qRed(p) - qRed(ground)), std::abs(qGreen(p) - qGreen(ground)),
                               std::abs(qBlue(p) - qBlue(ground))}) >= 64;
        }
    return count;
}

// The thinnest glyph (a dotted rectangle) stands out in some 20 pixels at 32 pixels; a blank or
// faint one in almost none.
constexpr int kSeen = 16;

// The colour a menu draws its items on, as the style draws it.
QColor MenuBackground()
{
    QMenu menu;
    menu.addAction(QString());
    menu.adjustSize();
    const QImage shot = menu.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

void AddFromStrip(QList<Picture>& out, const QString& where, const QStringList& strip, int index,
                  const QColor& background)
{
    if (index >= 0)
        out.append({where, strip.value(index), background});
}

void AddElement(QList<Picture>& out, const QString& where, const RibbonElementDef& e, const QStringList& small,
                const QStringList& large, const QColor& background)
{
    const QString name = QString("%1, command %2 \"%3\"").arg(where).arg(e.id).arg(e.text.section('\n', 0, 0));
    AddFromStrip(out, name + " (small)", small, e.smallImage, background);
    AddFromStrip(out, name + " (large)", large, e.largeImage, background);
    for (const RibbonElementDef& sub : e.subItems)
        AddElement(out, where, sub, small, large, background);
}

// Every picture a ribbon table names, on the background the ribbon draws it on.
QList<Picture> RibbonPictures(const QString& frame, const RibbonTable& table)
{
    CBCGPVisualManager* look = CBCGPVisualManager::GetInstance();
    const QColor page = look->GetRibbonCategoryBackground();
    const QColor menu = MenuBackground();
    QList<Picture> out;
    const RibbonMainMenuDef& mm = table.mainMenu;
    out.append({frame + ": application button", mm.image, look->GetRibbonBackground()});
    const QStringList mainSmall = uires::FindImageStrip(mm.smallImages);
    const QStringList mainLarge = uires::FindImageStrip(mm.largeImages);
    for (const RibbonElementDef& e : mm.items + mm.bottom)
        AddElement(out, frame + ": application menu", e, mainSmall, mainLarge, menu);
    const QStringList panelImages = uires::FindImageStrip(table.panelImages);
    for (const RibbonCategoryDef& c : table.categories) {
        const QString tab = frame + ": tab " + c.name.section('\n', 0, 0);
        const QStringList small = uires::FindImageStrip(c.smallImages);
        const QStringList large = uires::FindImageStrip(c.largeImages);
        for (const RibbonPanelDef& p : c.panels) {
            AddFromStrip(out, tab + ", collapsed panel " + p.name.section('\n', 0, 0), panelImages, p.icon, page);
            for (const RibbonElementDef& e : p.elements)
                AddElement(out, tab, e, small, large, page);
        }
    }
    for (const RibbonElementDef& e : table.tabRow)
        AddElement(out, frame + ": tab row", e, panelImages, panelImages, look->GetRibbonBackground());
    return out;
}

// The editor's palettes (each button's picture from the strip of its bar) and the kinds their
// buttons drop down.
QList<Picture> PalettePictures()
{
    const QColor bar = CBCGPVisualManager::GetInstance()->GetPalette().color(QPalette::Window);
    const QColor menu = MenuBackground();
    QList<Picture> out;
    for (UINT id : {editor_ids::ID_PALETTE_TOOLBAR, editor_ids::ID_CATEGORY_PALETTE}) {
        const std::optional<ToolBarResource> bar_ = uires::FindToolBar(id);
        const QStringList strip = uires::FindImageStrip(id);
        EXPECT_TRUE(bar_) << "no palette " << id;
        if (!bar_)
            continue;
        int image = 0;
        for (UINT command : bar_->buttons)
            if (command != 0)
                AddFromStrip(out, QString("palette %1, command %2").arg(id).arg(command), strip, image++, bar);
    }
    for (const PaletteKindMenu& m : PaletteKindMenus())
        for (const CToolBarPalette::KindChoice& k : m.kinds)
            out.append({QString("palette menu of %1: %2").arg(m.command).arg(k.text), k.icon, menu});
    return out;
}

class CommandPictures : public apptest::AppFixture<CQuorvexApp>, public testing::WithParamInterface<Look>
{
protected:
    void SetUp() override
    {
        CBCGPVisualManager::GetInstance()->SetLook(GetParam().id, 1, 0);
        CBCGPVisualManager::EnsureIconTheme();
    }
    void TearDown() override
    {
        apptest::AppFixture<CQuorvexApp>::TearDown();
        CBCGPVisualManager::GetInstance()->SetLook(app_ids::ID_VIEW_APPLOOK_2007_BLACK, 1, 0);
    }
};

TEST_P(CommandPictures, EveryRibbonPalettePictureIsSeen)
{
    RegisterCaptorResources();
    QList<Picture> pictures = RibbonPictures("capture window", CaptorRibbonTable());
    pictures += RibbonPictures("editor", PainterRibbonTable());
    pictures += PalettePictures();
    ASSERT_GT(pictures.size(), 150);
    for (const Picture& p : pictures) {
        const QIcon icon = CBCGPRibbonBar::LoadIcon(p.name);
        EXPECT_FALSE(icon.isNull()) << p.where.toStdString() << ": no picture named \"" << p.name.toStdString() << "\"";
        if (!icon.isNull())
            EXPECT_GE(PixelsStandingOut(icon, p.background), kSeen)
                << p.where.toStdString() << ": \"" << p.name.toStdString() << "\" is faint on "
                << p.background.name().toStdString();
    }
}

TEST_P(CommandPictures, TheTrayIconAndTheCaptureWindowsButtonsAreSeen)
{
    // The program's own icon, on a light and on a dark notification area.
    const QIcon tray(uires::FindIcon(uires::IDI_PROGRAM));
    ASSERT_FALSE(tray.isNull());
    EXPECT_GE(PixelsStandingOut(tray, Qt::white), kSeen);
    EXPECT_GE(PixelsStandingOut(tray, Qt::black), kSeen);

    Start({});
    app->ApplyApplicationLook(GetParam().id, nullptr);
    auto* frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
    ASSERT_NE(frame, nullptr);
    CCaptorView* view = frame->GetCaptorView();
    ASSERT_NE(view, nullptr);
    int checked = 0;
    for (QAbstractButton* button : view->GetSafeHwnd()->findChildren<QAbstractButton*>()) {
        if (button->icon().isNull() || !button->isVisibleTo(view->GetSafeHwnd()))
            continue;
        ++checked;
        EXPECT_GE(PixelsStandingOut(button->icon(), button->palette().color(QPalette::Button),
                                    button->isEnabled() ? QIcon::Normal : QIcon::Disabled),
                  kSeen)
            << "the capture window's button \"" << button->accessibleName().toStdString() << "\"";
    }
    EXPECT_GE(checked, 10);
    const QString look = QString(GetParam().name).toLower();
    frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath(QString("capture-window-%1-look.png").arg(look)));
    // The editor in the same look, for a person to look at.
    ASSERT_TRUE(app->RunStartCommand(app_ids::ID_NEW_IMAGE));
    ASSERT_NE(app->PainterFrame, nullptr);
    app->PainterFrame->ShowWindow(SW_SHOW);
    app->PainterFrame->GetSafeHwnd()->resize(1280, 800);
    QCoreApplication::processEvents();
    app->PainterFrame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath(QString("editor-%1-look.png").arg(look)));
}

INSTANTIATE_TEST_SUITE_P(Looks, CommandPictures,
                         testing::Values(Look{"Light", app_ids::ID_VIEW_APPLOOK_2007_BLUE},
                                         Look{"Dark", app_ids::ID_VIEW_APPLOOK_2007_BLACK}),
                         [](const testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

} // namespace
