/*
 * Builds a docking bar with a tool bar stacked over a category browser and keeps both fitted to
 * its client area. OnCreate makes the two children, hooks the tool buttons to the installed
 * command sender and puts a BarResizeWatch on the client, which calls AdjustLayout again on each
 * resize or show. SetKind and SetFolder pass on to the browser and do nothing until OnCreate has
 * made it.
 */
#include "editor/CCategoryManagerBar.h"

#include "editor/BarResizeWatch.h"
#include "editor/CToolBarPalette.h"
#include "editor/Ids.h"
#include "editor/PainterRibbon.h"
#include "editor/bars/CCategoryDialogBar.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>

#include <utility>

using namespace editor_ids;

namespace {

// The tool bar, the tag and address fields and a row of entries (see the Layer Manager's).
constexpr QSize kCategoryMinimumClient(160, 170);
constexpr UINT kCategoryBarId = 3;

// The family commands have no text of their own in the string table: the bar names them.
constexpr std::pair<UINT, const char*> kFamilyCaptions[] = {
    {3072, "Selection Tools"}, {3037, "Line Tools"}, {3036, "Shape Tools"}};

} // namespace

CCategoryManagerBar::CCategoryManagerBar() = default;

CCategoryManagerBar::~CCategoryManagerBar() = default;

int CCategoryManagerBar::OnCreate()
{
    QWidget* client = GetClientWidget();
    if (!client)
        return -1;
    RegisterPainterResources();
    m_pToolBar = new CToolBarPalette(client);
    m_pToolBar->setObjectName(QStringLiteral("CategoryToolBar"));
    if (!m_pToolBar->LoadToolBar(ID_CATEGORY_TOOLBAR))
        return -1;
    // The buttons pick the tool in the active view themselves: not routed through the frame.
    for (QToolButton* button : m_pToolBar->GetPaletteButtons()) {
        QAction* action = button->defaultAction();
        // A button with no action or no command id is skipped: it gets neither a caption nor a
        // connection.
        const UINT command = action ? GetActionCommandId(action) : 0;
        if (!command)
            continue;
        for (const auto& [id, caption] : kFamilyCaptions)
            if (id == command) {
                action->setText(QString::fromLatin1(caption));
                action->setToolTip(action->text());
                button->setAccessibleName(action->text());
            }
        // The sender is looked up at each click, so it may be installed or replaced after the bar
        // is created. The client as context ends the connection when the client is destroyed.
        QObject::connect(action, &QAction::triggered, client, [this, command] {
            if (m_sendCommand)
                m_sendCommand(command);
        });
    }
    m_pCategory = std::make_unique<CCategoryDialogBar>();
    if (!m_pCategory->Create(client, m_pParentWnd, kCategoryBarId))
        return -1;
    client->setMinimumSize(kCategoryMinimumClient);
    m_pSizeWatch = new BarResizeWatch(client, [this] { AdjustLayout(); });
    client->installEventFilter(m_pSizeWatch);
    AdjustLayout();
    return 0;
}

void CCategoryManagerBar::SetKind(int nToolKind)
{
    if (m_pCategory)
        m_pCategory->SetKind(nToolKind);
}

void CCategoryManagerBar::SetFolder(const QString& mask, UINT nFolderId)
{
    if (m_pCategory)
        m_pCategory->SetFolder(mask, nFolderId);
}

void CCategoryManagerBar::AdjustLayout()
{
    QWidget* client = GetClientWidget();
    if (!client || !m_pToolBar || !m_pCategory || !m_pCategory->GetSafeHwnd())
        return;
    const int barHeight = m_pToolBar->PlaceAtTop(client->width());
    // A client 300 high with a tool bar 30 high leaves the browser 270; a client lower than the
    // tool bar gives it height 0 instead of a negative one.
    m_pCategory->GetSafeHwnd()->setGeometry(0, barHeight, client->width(),
                                            std::max(0, client->height() - barHeight));
}
