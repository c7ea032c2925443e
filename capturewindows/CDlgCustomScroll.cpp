// "Custom Scroll": the user drags a finder over a window's scroll arrow to tell where it is.

#include "capturewindows/CaptureTimeDialogs.h"

#include "platform/framework/DialogKit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

using namespace dialog_ids;

namespace {

// A finder: a picture that starts a pick when pressed; while the pick runs it has the mouse.
class FinderIcon : public QLabel
{
public:
    FinderIcon(CDlgCustomScroll& dlg, int id) : m_dlg(dlg), m_id(id)
    {
        setFixedSize(32, 32);
        setFilled(true);
    }
    void setFilled(bool filled)
    {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 30, 30);
        if (filled) {
            // The finder's cross-hair in its frame; the empty frame while it is being dragged.
            p.drawEllipse(QPointF(16, 16), 9, 9);
            p.drawLine(16, 4, 16, 28);
            p.drawLine(4, 16, 28, 16);
        }
        setPixmap(pm);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only the left button starts a pick, and only its release ends one.
        if (e->button() == Qt::LeftButton)
            m_dlg.BeginPick(m_id);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_dlg.m_bPicking)
            m_dlg.MovePick(e->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (m_dlg.m_bPicking && e->button() == Qt::LeftButton) {
            // The release point is taken first, so EndPick stores the place where the button came
            // up even if no move event was delivered there.
            m_dlg.MovePick(e->globalPosition().toPoint());
            m_dlg.EndPick();
        }
    }

private:
    CDlgCustomScroll& m_dlg;
    int m_id;
};

QCursor FinderCursor()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(QPoint(15, 15), 9, 9);
    p.drawLine(15, 2, 15, 28);
    p.drawLine(2, 15, 28, 15);
    // The hot spot is the centre of the cross, so the reported position is the point the user sees
    // under it.
    return QCursor(pm, 15, 15);
}

} // namespace

CDlgCustomScroll::CDlgCustomScroll(CWnd* pParent) : CDialog(IDD_CUSTOM_SCROLL, pParent) {}

BOOL CDlgCustomScroll::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle("Custom Scroll");
    kit::Table rows{
        kit::Label("You use custom scroll, must select scroll point manually. "),
        kit::Note("Search for a horizontal(Vertical) scroll arrow by pressing the left-mouse button on the "
                  "Left(Right)Finder Tool and then dragging it over a scroll arrow and then releasing the "
                  "mouse button to select the scroll arrow."),
    };
    // One row for each finder with the ids of its two coordinate fields, so the loop below builds
    // both groups alike.
    const struct
    {
        int finder, x, y;
        QString name;
    } arrows[] = {{IDC_VERTICAL_FINDER, IDC_VERTICAL_X, IDC_VERTICAL_Y, "Vertical"},
                  {IDC_HORIZONTAL_FINDER, IDC_HORIZONTAL_X, IDC_HORIZONTAL_Y, "Horizontal"}};
    // The user cannot type coordinates; MovePick fills the fields from code, which read-only does
    // not prevent.
    auto readOnly = [](QLineEdit* e) { e->setReadOnly(true); };
    for (const auto& a : arrows) {
        rows.push_back(kit::Label(a.name + ":"));
        // The id is captured by value because the callback may run after this pass of the loop,
        // when the reference a is gone.
        rows.push_back(kit::Custom(a.finder, [this, id = a.finder](QWidget* parent) -> QWidget* {
                           auto* finder = new FinderIcon(*this, id);
                           // Under Qt's ownership rules the parent now deletes the finder.
                           finder->setParent(parent);
                           return finder;
                       }, a.name + " finder").Beside());
        rows.push_back(kit::Label("X:").Beside());
        rows.push_back(kit::Edit(a.x, a.name + " X").Beside().Setup(readOnly));
        rows.push_back(kit::Label("Y:").Beside());
        rows.push_back(kit::Edit(a.y, a.name + " Y").Beside().Setup(readOnly));
    }
    rows.push_back(kit::Check(IDC_HIDE_WINDOW, "Hide the window"));
    rows.push_back(kit::Buttons(kit::Ok | kit::Cancel));
    // The controls are built before the base class initialises the dialog, so they already exist
    // when it runs.
    kit::Build(this, std::move(rows));
    return CDialog::OnInitDialog();
}

void CDlgCustomScroll::BeginPick(int finder)
{
    // FinderIcon declares no Q_OBJECT, so qobject_cast cannot be used for it. If the control is
    // not found, the pick does not start and no state changes.
    auto* icon = dynamic_cast<FinderIcon*>(GetDlgItem(finder));
    if (!icon)
        return;
    m_nActiveFinder = finder;
    m_bPicking = true;
    icon->setFilled(false);
    QCursor::setPos(icon->mapToGlobal(QPoint(15, 18)));
    // Saved before the finder cursor replaces it; EndPick puts it back.
    m_previousCursor = icon->cursor();
    icon->setCursor(FinderCursor());
    // The grab is there to keep move and release events coming to the icon once the pointer has
    // left the dialog, over the window whose arrow is sought. EndPick releases it.
    GrabMouseWhereAllowed(icon);
}

void CDlgCustomScroll::MovePick(QPoint global)
{
    if (!m_bPicking)
        return;
    const bool vertical = m_nActiveFinder == IDC_VERTICAL_FINDER;
    // Each finder has its own working point, slot 0 for vertical and slot 1 for horizontal.
    // Dragging the vertical finder to 640, 300 sets slot 0 and shows 640 and 300 in its fields,
    // leaving the horizontal values alone.
    m_ptLast[vertical ? 0 : 1] = POINT{global.x(), global.y()};
    if (auto* x = qobject_cast<QLineEdit*>(GetDlgItem(vertical ? IDC_VERTICAL_X : IDC_HORIZONTAL_X)))
        x->setText(QString::number(global.x()));
    if (auto* y = qobject_cast<QLineEdit*>(GetDlgItem(vertical ? IDC_VERTICAL_Y : IDC_HORIZONTAL_Y)))
        y->setText(QString::number(global.y()));
}

void CDlgCustomScroll::EndPick()
{
    auto* icon = dynamic_cast<FinderIcon*>(GetDlgItem(m_nActiveFinder));
    // Cleared whether or not the icon is found, so later mouse moves no longer change the point.
    m_bPicking = false;
    if (icon) {
        icon->setCursor(m_previousCursor);
        icon->setFilled(true);
        icon->releaseMouse();
    }
    // Only here does the working point become the chosen one, and only for the finder that was
    // dragged; the other keeps its earlier choice.
    if (m_nActiveFinder == IDC_VERTICAL_FINDER)
        m_ptVertical = m_ptLast[0];
    else if (m_nActiveFinder == IDC_HORIZONTAL_FINDER)
        m_ptHorizontal = m_ptLast[1];
}
