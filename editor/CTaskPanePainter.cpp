/*
 * Fills a task pane according to its mode when the pane is created. A palette goes into the first
 * group in every mode; after it come either the tool option bar or the groups of effect tasks.
 * Palette menu choices return through ChooseToolKind to the callback set by SetToolChooser. An
 * event filter on the pane's client widget adjusts the option bar's height as the pane is resized.
 */
#include "editor/CTaskPanePainter.h"

#include "editor/CToolBarPalette.h"
#include "editor/Ids.h"
#include "editor/PainterRibbon.h"
#include "filters/EffectDescriptors.h"
#include "capturewindows/CDlgOption.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "resources/StringTable.h"

#include <QEvent>
#include <QScrollArea>
#include <QWidget>

using namespace editor_ids;

namespace {

constexpr int kOptionBarHeight = 640;

// The short name of a string: the text after its first line break, or the whole text.
QString shortName(UINT id)
{
    const QString text = LoadStringText(id);
    const int lf = text.indexOf('\n');
    return lf >= 0 ? text.mid(lf + 1) : text;
}

QString captionOf(int mode)
{
    switch (mode) {
    case CTaskPanePainter::EditingTools:
        return LoadStringText(IDS_EDITING_TOOLS);
    case CTaskPanePainter::ImageProcessing:
        return LoadStringText(IDS_IMAGE_PROCESSING);
    default:
        return LoadStringText(IDS_IMAGE_PROCESSING_2);
    }
}

// Keeps the option bar's top and width and stretches it to the pane's bottom.
class OptionBarSizer : public QObject
{
public:
    OptionBarSizer(QWidget* pane, QWidget* bar) : m_pane(pane), m_bar(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pane && event->type() == QEvent::Resize && m_bar) {
            // A pane 700 high with the bar's top at 120 gives a minimum of 580. If the top lies at
            // or below the pane's bottom, the previous minimum stays.
            const QPoint top = m_bar->mapTo(m_pane, QPoint(0, 0));
            const int height = m_pane->height() - top.y();
            if (height > 0)
                m_bar->setMinimumHeight(height);
        }
        // Returning false lets the pane handle the resize itself as well.
        return false;
    }

private:
    QWidget* m_pane;
    QWidget* m_bar;
};

} // namespace

CTaskPanePainter::CTaskPanePainter(int nMode) : m_nMode(nMode) {}

// Defined here because the header only declares CDlgOption, and unique_ptr needs the complete type
// to delete it.
CTaskPanePainter::~CTaskPanePainter() = default;

// Returns -1 if the base pane, the palette or the option bar cannot be created, and 0 otherwise.
int CTaskPanePainter::OnCreate()
{
    if (CBCGPTasksPane::OnCreate() == -1)
        return -1;
    const QString caption = captionOf(m_nMode);
    EnableWrapTasks(TRUE);
    SetCaption(caption);
    EnableNavigationToolbar(FALSE);
    EnableWrapLabels(TRUE);
    EnableOffsetCustomControls(FALSE);

    const int first = AddGroup(caption, FALSE, FALSE);
    m_pPalette = new CToolBarPalette;
    m_pPalette->setObjectName(QStringLiteral("Palette"));
    // A null or unrelated window makes the cast null, and the palette then gets no frame.
    if (auto* pack = dynamic_cast<IBCGPFrame*>(GetParentFrame() ? GetParentFrame() : m_pParentWnd))
        m_pPalette->SetFrame(&pack->GetFrameImpl());
    // On failure the palette is not yet in a group, so it is deleted here, and clearing the
    // pointer makes GetPalette return null.
    if (!m_pPalette->LoadToolBar(m_nMode == EditingTools ? ID_PALETTE_TOOLBAR : ID_CATEGORY_PALETTE)) {
        delete m_pPalette;
        m_pPalette = nullptr;
        return -1;
    }
    AddWindow(first, m_pPalette, m_pPalette->CalcSize().height() + 2);
    // The callback looks up m_chooseTool when a kind is picked, so the chooser may be installed
    // after the pane is created.
    if (m_nMode == EditingTools)
        for (const PaletteKindMenu& menu : PaletteKindMenus())
            m_pPalette->SetKindMenu(menu.command, menu.kinds,
                                    [this](int kind) { ChooseToolKind(kind); });

    if (m_nMode == EditingTools) {
        m_nSecondGroup = AddGroup(caption, FALSE, FALSE);
        // The tool property bars show in this host.
        m_pOptionBar = std::make_unique<CDlgOption>();
        if (!m_pOptionBar->Create(this, CDlgOption::kTemplateHost, QRect(0, 0, 240, kOptionBarHeight),
                                  ID_OPTION_BAR)) {
            m_pOptionBar.reset();
            return -1;
        }
        QWidget* bar = m_pOptionBar->GetSafeHwnd();
        bar->setAccessibleName(QStringLiteral("Tool Options"));
        AddWindow(m_nSecondGroup, bar, kOptionBarHeight);
        // Without a client widget no filter is installed and the bar keeps its starting height.
        // The filter object belongs to the pane, and Qt removes it from the widget when it is
        // destroyed.
        if (QWidget* client = GetClientWidget()) {
            m_pSizeWatch = std::make_unique<OptionBarSizer>(client, bar);
            client->installEventFilter(m_pSizeWatch.get());
        }
    } else if (m_nMode == ImageProcessing) {
        // One id serves both as the string that names the task and as its command. The index i
        // starts again at 0 in each group.
        for (const EffectGroup& group : EffectGroups()) {
            const int g = AddGroup(QString::fromLatin1(group.name), FALSE, FALSE);
            for (size_t i = 0; i < group.ids.size(); ++i)
                AddTask(g, shortName(UINT(group.ids[i])), int(i), UINT(group.ids[i]));
        }
    }
    EnableScrollButtons(FALSE);
    RecalcLayout(FALSE);
    return 0;
}

void CTaskPanePainter::ChooseToolKind(int nKind)
{
    // Calling an empty std::function would throw, hence the test.
    if (m_chooseTool)
        m_chooseTool(nKind);
}
