#pragma once
// The look of the pack's widgets: one process-wide choice of look (a look command id, the style
// of the 2007 looks and a custom colour) turned into the application's palette, and the colours
// the ribbon, the panes and the status bars draw with. Widgets ask it whenever they paint, so a
// look switch restyles every open frame. User-interface thread only.

#include "platform/base/WinTypes.h"

#include <QColor>
#include <QPalette>

class QWidget;

class CBCGPVisualManager
{
public:
    static CBCGPVisualManager* GetInstance();

    // The palette of a look; the custom look tints the blue 2007 style with the colour.
    static QPalette LookPalette(UINT lookId, int style2007, COLORREF customColor);

    // Makes the look current: the application's palette and the icon theme follow.
    void SetLook(UINT lookId, int style2007, COLORREF customColor);
    UINT GetLook() const { return m_nLook; }
    const QPalette& GetPalette() const { return m_palette; }

    // Colours of the pack's widgets under the current look.
    QColor GetRibbonBackground() const;
    QColor GetRibbonCategoryBackground() const;
    QColor GetPanelCaptionText() const;
    QColor GetHighlight() const { return m_palette.color(QPalette::Highlight); }
    // One of the pack's context-category colours (1 red ... 7 violet; 0 none).
    static QColor GetContextColor(int nColor);
    // The palette of the menus under the current look.
    QPalette MenuPalette() const;
    // The style sheet of the ribbon under the current look.
    QString GetRibbonStyleSheet() const;

    // Icons: the freedesktop theme the pack's images come from, breeze or, for a dark look,
    // breeze-dark.
    static void EnsureIconTheme();
    const char* IconThemeName() const;

    // Counts look switches, so that bars can tell whether they must restyle.
    int GetGeneration() const { return m_nGeneration; }

private:
    CBCGPVisualManager();

    UINT m_nLook = 0;
    QPalette m_palette;
    int m_nGeneration = 0;
};
