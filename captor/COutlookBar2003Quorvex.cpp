/*
 * Creates the docking pane, then sets up the outlook window inside it: the page flags, the stored
 * animation choice, and one image strip used for both tabs and tool bars. If the pane or its inner
 * window is missing, Create returns FALSE before the flags are stored.
 */
#include "captor/COutlookBar2003Quorvex.h"

#include "captor/Ids.h"
#include "platform/pack/CBCGPWorkspace.h"
#include "platform/registry/AppProfile.h"
#include "resources/UiResources.h"

#include <QIcon>
#include <QPainter>

namespace {

const char* const kValueOutlookAnimation = "OutlookPainter";

// The outlook images as one strip of 16-pixel pictures.
QImage OutlookStrip()
{
    const QStringList names = uires::FindImageStrip(captor_ids::IDB_OUTLOOK_IMAGES);
    // At least one cell wide even without names, because a QImage of width 0 is null and cannot be
    // painted on. Three names give 48 pixels.
    QImage strip(16 * int(std::max<qsizetype>(1, names.size())), 16, QImage::Format_ARGB32);
    // The same magenta goes with the strip to both image lists in Create, so the values must stay
    // equal.
    strip.fill(QColor(255, 0, 255));
    QPainter painter(&strip);
    for (int i = 0; i < names.size(); ++i)
        QIcon::fromTheme(names[i]).paint(&painter, QRect(16 * i, 0, 16, 16));
    return strip;
}

} // namespace

BOOL COutlookBar2003Quorvex::Create(int nPageFlags, const QString& caption, CWnd* pParentWnd,
                                    const QRect& rect, UINT nID, DWORD dwStyle)
{
    CBCGPOutlookWnd::EnableAnimation(TRUE);
    if (!CBCGPDockingControlBar::Create(caption, pParentWnd, rect, TRUE, nID, dwStyle))
        return FALSE;
    CBCGPOutlookWnd* outlook = GetUnderlinedWindow();
    if (!outlook)
        return FALSE;
    SetPageFlags(nPageFlags);
    CBCGPWorkspace* workspace = CBCGPWorkspace::GetInstance();
    // A missing value counts as 1, so the animation is on by default.
    const int animate = int(appprofile::GetProfileInt(
        workspace ? workspace->GetRegistryBase() : QString(), kValueOutlookAnimation, 1));
    CBCGPOutlookWnd::EnableAnimation(animate != 0);
    const QImage strip = OutlookStrip();
    outlook->SetImageList(strip, 16, QColor(255, 0, 255));
    outlook->SetToolbarImageList(strip, 16, QColor(255, 0, 255));
    return TRUE;
}
