#include "editor/CLayerPropertiesViewBar.h"

#include "editor/CLayerListCtrl.h"
#include "editor/CToolBarPalette.h"
#include "editor/Ids.h"
#include "editor/PainterRibbon.h"
#include "platform/pack/CBCGPFrameImpl.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>
#include <QWidget>

#include <functional>

using namespace editor_ids;

namespace {

constexpr QSize kMinimumClient(140, 200);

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

// Lays the bar out again whenever its client changes size.
class ResizeWatch : public QObject
{
public:
    ResizeWatch(QObject* parent, std::function<void()> onResize)
        : QObject(parent), m_onResize(std::move(onResize))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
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
    m_pSizeWatch = new ResizeWatch(client, [this] { AdjustLayout(); });
    client->installEventFilter(m_pSizeWatch);
    AdjustLayout();
    return 0;
}

void CLayerPropertiesViewBar::AdjustLayout()
{
    QWidget* client = GetClientWidget();
    if (!client || !m_pToolBar || !m_pList)
        return;
    const int width = client->width();
    // As many buttons on a row as the bar's width takes.
    const int columns = std::max(1, (width - 10) / std::max(1, m_pToolBar->GetCellSize().width()));
    m_pToolBar->SetColumns(columns);
    const int barHeight = m_pToolBar->CalcSize().height();
    m_pToolBar->setGeometry(0, 0, width, barHeight);
    m_pList->setGeometry(0, barHeight, width, std::max(0, client->height() - barHeight));
}
