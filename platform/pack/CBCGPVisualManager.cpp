#include "platform/pack/CBCGPVisualManager.h"

#include "platform/pack/PackIds.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

using namespace packids;

namespace {

QColor colourOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Text of a role in every state; a disabled command's text half way to its ground, so that grey
// commands look grey in light and dark looks alike.
void setText(QPalette& palette, QPalette::ColorRole role, const QColor& text, const QColor& ground)
{
    palette.setColor(role, text);
    palette.setColor(QPalette::Disabled, role,
                     QColor((text.red() + ground.red()) / 2, (text.green() + ground.green()) / 2,
                            (text.blue() + ground.blue()) / 2));
}

} // namespace

CBCGPVisualManager* CBCGPVisualManager::GetInstance()
{
    static CBCGPVisualManager manager;
    return &manager;
}

CBCGPVisualManager::CBCGPVisualManager()
    : m_nLook(ID_VIEW_APPLOOK_2007_BLACK)
    , m_palette(LookPalette(ID_VIEW_APPLOOK_2007_BLACK, 1, 0))
{
}

QPalette CBCGPVisualManager::LookPalette(UINT lookId, int style2007, COLORREF customColor)
{
    struct Look
    {
        UINT id;
        QRgb window;
        QRgb highlight;
    };
    static const Look kLooks[] = {
        {ID_VIEW_APPLOOK_2000, 0xD4D0C8, 0x0A246A},  {ID_VIEW_APPLOOK_XP, 0xECE9D8, 0x316AC5},
        {ID_VIEW_APPLOOK_2003, 0xC3DAF9, 0x3169C6},  {ID_VIEW_APPLOOK_VS2005, 0xEEEDE5, 0x316AC5},
        {ID_VIEW_APPLOOK_VS2008, 0xE9ECEE, 0x3399FF},
    };
    // The 2007 styles: blue, black, aqua, silver.
    static const Look k2007[] = {
        {0, 0xC5D9F1, 0xFFBD69}, {1, 0x535353, 0xFFBD69}, {2, 0xC9D8E6, 0xFFBD69}, {3, 0xD0D4DD, 0xFFBD69}};

    QColor window;
    QColor highlight;
    for (const Look& look : kLooks)
        if (look.id == lookId) {
            window = QColor(look.window);
            highlight = QColor(look.highlight);
        }
    if (!window.isValid()) {
        const int style = lookId == ID_VIEW_APPLOOK_2007_CUSTOM ? 0
                          : (lookId >= ID_VIEW_APPLOOK_2007_BLUE && lookId <= ID_VIEW_APPLOOK_2007_SILVER)
                              ? int(lookId - ID_VIEW_APPLOOK_2007_BLUE)
                              : qBound(0, style2007, 3);
        window = QColor(k2007[style].window);
        highlight = QColor(k2007[style].highlight);
        if (lookId == ID_VIEW_APPLOOK_2007_CUSTOM) {
            // The custom colour tints the blue style: three parts colour, one part blue.
            const QColor tint = colourOf(customColor);
            window = QColor((tint.red() * 3 + window.red()) / 4, (tint.green() * 3 + window.green()) / 4,
                            (tint.blue() * 3 + window.blue()) / 4);
        }
    }
    QPalette palette(window.lighter(106), window);
    palette.setColor(QPalette::Highlight, highlight);
    // Documents and fields stay white in every look; text on dark looks turns light.
    const QColor frameText = window.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xF4, 0xF4, 0xF4));
    setText(palette, QPalette::Text, Qt::black, Qt::white);
    setText(palette, QPalette::WindowText, frameText, window);
    setText(palette, QPalette::ButtonText, frameText, window);
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    return palette;
}

void CBCGPVisualManager::SetLook(UINT lookId, int style2007, COLORREF customColor)
{
    m_nLook = lookId;
    m_palette = LookPalette(lookId, style2007, customColor);
    ++m_nGeneration;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    EnsureIconTheme();
    if (QStyle* fusion = QStyleFactory::create("Fusion"); fusion && !QApplication::style()->inherits("QFusionStyle"))
        QApplication::setStyle(fusion);
    else
        delete fusion;
    QApplication::setPalette(m_palette);
    QApplication::setPalette(MenuPalette(), "QMenu");
    // Bars keep style sheets of their own: give them the new colours. Any other widget under a
    // style sheet keeps the palette it was polished with, it and its children: polish them again.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->property("qvPackStyled").toBool())
            widget->setStyleSheet(GetRibbonStyleSheet());
        else if (!widget->styleSheet().isEmpty())
            widget->setStyleSheet(widget->styleSheet());
    }
}

QPalette CBCGPVisualManager::MenuPalette() const
{
    // A dark look draws its menus dark too, so that the light pictures of its icon theme show.
    QPalette menus = m_palette;
    if (m_palette.color(QPalette::Window).lightness() < 128) {
        const QColor ground = GetRibbonCategoryBackground();
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
            menus.setColor(role, ground);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            setText(menus, role, Qt::white, ground);
    }
    return menus;
}

QColor CBCGPVisualManager::GetRibbonBackground() const
{
    return m_palette.color(QPalette::Window);
}

QColor CBCGPVisualManager::GetRibbonCategoryBackground() const
{
    return m_palette.color(QPalette::Window).lighter(115);
}

QColor CBCGPVisualManager::GetPanelCaptionText() const
{
    // Dark looks write captions light.
    return GetRibbonBackground().lightness() < 128 ? QColor(Qt::white) : QColor(0x15, 0x42, 0x8B);
}

QColor CBCGPVisualManager::GetContextColor(int nColor)
{
    static const QRgb kColors[] = {0,        0xFF7070, 0xFFB060, 0xFFE070,
                                   0x90E070, 0x70C0FF, 0x9090FF, 0xD090F0};
    if (nColor <= 0 || nColor >= int(std::size(kColors)))
        return {};
    return QColor(kColors[nColor]);
}

QString CBCGPVisualManager::GetRibbonStyleSheet() const
{
    const QColor bar = GetRibbonBackground();
    const QColor page = GetRibbonCategoryBackground();
    const QColor text = GetPanelCaptionText();
    return QStringLiteral("#qvRibbonBar { background: %1; }"
                          "#qvRibbonPage { background: %2; border-top: 1px solid %3; }"
                          "#qvRibbonPanelCaption { color: %4; }"
                          "#qvRibbonTab:checked { background: %2; }")
        .arg(bar.name(), page.name(), bar.darker(130).name(), text.name());
}

const char* CBCGPVisualManager::IconThemeName() const
{
    // Breeze draws its glyphs dark for light looks; its dark variant draws them light.
    return m_palette.color(QPalette::Window).lightness() < 128 ? "breeze-dark" : "breeze";
}

void CBCGPVisualManager::EnsureIconTheme()
{
    // The pack's images are names of the breeze theme, whatever the desktop runs.
    const QString name = GetInstance()->IconThemeName();
    if (QIcon::themeName() != name)
        QIcon::setThemeName(name);
}
