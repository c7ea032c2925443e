#include "editor/CLayerPropertiesViewBar.h"

#include "editor/BarResizeWatch.h"
#include "editor/CLayerListCtrl.h"
#include "editor/CToolBarPalette.h"
#include "editor/Ids.h"
#include "editor/PainterRibbon.h"
#include "platform/pack/CBCGPFrameImpl.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>


using namespace editor_ids;

namespace {

// The tool bar and a few rows: small enough that the side column of panes fits a laptop's
// screen under a maximised editor.
constexpr QSize kMinimumClient(140, 150);

struct LayerCommand
{
    UINT id;
    const char* caption;
};

const LayerCommand kCommands[] = {
    {ID_EXPORT_LAYER, "Export Current Layer"},
    {ID_INSERT_IMAGE_FILE, "Insert Image File"},
    {ID_LAYER_NEW, "New Layer"},
    {ID_LAYER_DELETE, "Delete Layer"},
    {ID_LAYER_DUPLICATE, "Duplicate Layer"},
    {ID_LAYER_MOVE_UP, "Move Up"},
    {ID_LAYER_MOVE_DOWN, "Move Down"},
    {ID_LAYER_MOVE_BOTTOM, "Move Bottom"},
    {ID_LAYER_MOVE_TOP, "Move Top"},
    {ID_LAYER_MERGE_ALL, "Merge All Layers"},
    {ID_LAYER_MERGE_UP, "Merge Up"},
    {ID_LAYER_MERGE_DOWN, "Merge Down"},
};

} // namespace

CLayerPropertiesViewBar::CLayerPropertiesViewBar() = default;

CLayerPropertiesViewBar::~CLayerPropertiesViewBar() = default;

QString CLayerPropertiesViewBar::CommandCaption(UINT nID)
{
    for (const LayerCommand& c : kCommands)
        if (c.id == nID)
            return QString::fromLatin1(c.caption);
    return {};
}

int CLayerPropertiesViewBar::OnCreate()
{
    QWidget* client = GetClientWidget();
    if (!client)
        return -1;
    RegisterPainterResources();
    m_pToolBar = new CToolBarPalette(client);
    m_pToolBar->setObjectName(QStringLiteral("LayerToolBar"));
    if (auto* pack = dynamic_cast<IBCGPFrame*>(m_pParentWnd))
        m_pToolBar->SetFrame(&pack->GetFrameImpl());
    if (!m_pToolBar->LoadToolBar(ID_LAYER_TOOLBAR))
        return -1;
    // The commands' own prompt strings are shared with other windows: the bar names its
    // buttons itself.
    for (QToolButton* button : m_pToolBar->GetPaletteButtons()) {
        QAction* action = button->defaultAction();
        const QString caption = CommandCaption(action ? GetActionCommandId(action) : 0);
        if (caption.isEmpty())
            continue;
        action->setText(caption);
        action->setToolTip(caption);
        button->setAccessibleName(caption);
    }
    m_pList = new CLayerListCtrl(client);
    // Room for the tool bar and a few rows, however the side is shared.
    client->setMinimumSize(kMinimumClient);
    m_pSizeWatch = new BarResizeWatch(client, [this] { AdjustLayout(); });
    client->installEventFilter(m_pSizeWatch);
    AdjustLayout();
    return 0;
}

void CLayerPropertiesViewBar::AdjustLayout()
{
    QWidget* client = GetClientWidget();
    if (!client || !m_pToolBar || !m_pList)
        return;
    const int barHeight = m_pToolBar->PlaceAtTop(client->width());
    m_pList->setGeometry(0, barHeight, client->width(), std::max(0, client->height() - barHeight));
}
