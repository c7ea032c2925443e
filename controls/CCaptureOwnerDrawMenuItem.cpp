/*
 * Swaps the ordinary items of a menu for picture items and keeps the two in step.
 * ReplacePictureMenuItems puts a widget action in front of each matching visible item and hides
 * that item; createWidget then supplies the widget, which asks the action for its size and
 * painting and turns a left-button release into a trigger. The trigger runs the hidden item, which
 * still holds the command's connection. Run again on the same menu, the function refreshes the
 * picture items already there from the items they stand for.
 */
#include "controls/CCaptureOwnerDrawMenuItem.h"

#include "platform/framework/CCmdTarget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kMargin = 8;

QString PicturePath(UINT id)
{
    return QStringLiteral(":/quorvex/png/%1.png").arg(id);
}

// The item on a menu: sized and painted by the action, a click chooses it.
class PictureItemWidget : public QWidget
{
public:
    PictureItemWidget(CCaptureOwnerDrawMenuItem* item, QWidget* parent) : QWidget(parent), m_item(item)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override { return m_item ? m_item->OnCalculateSize(fontMetrics()) : QSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The pointer turns null when the action is destroyed, so a widget that outlives its
        // action paints nothing.
        if (!m_item)
            return;
        QPainter painter(this);
        painter.setFont(font());
        m_item->OnDraw(painter, rect(), underMouse() && isEnabled());
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    // Accepting the press keeps it from passing on to the menu behind and makes this widget
    // receive the release.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The position is tested on release, so a press that is dragged off the item chooses
        // nothing.
        if (!m_item || e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
            return;
        // Closing the menu can run code that destroys the action or this widget, so after the loop
        // only this local guarded pointer is used, no member.
        QPointer<CCaptureOwnerDrawMenuItem> item = m_item;
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(w)) {
                menu->close();
                break;
            }
        if (item)
            item->trigger();
    }

private:
    QPointer<CCaptureOwnerDrawMenuItem> m_item;
};

} // namespace

CCaptureOwnerDrawMenuItem::CCaptureOwnerDrawMenuItem(UINT uiCmdID, const QString& text, bool checked,
                                                     QObject* parent)
    : QWidgetAction(parent), m_nID(uiCmdID), m_picture(PicturePath(uiCmdID))
{
    setText(text);
    setObjectName(QString::number(uiCmdID));
    SetActionCommandId(this, uiCmdID);
    // Only a checked item is checkable. Triggering a checkable action flips its check, so an
    // unchecked item left this way cannot check itself when clicked.
    setCheckable(checked);
    setChecked(checked);
}

// Neither the enabled state nor the link to a replaced item is copied, so triggering the copy does
// not run the hidden item of the other.
void CCaptureOwnerDrawMenuItem::CopyFrom(const CCaptureOwnerDrawMenuItem& other)
{
    m_nID = other.m_nID;
    setText(other.text());
    setObjectName(other.objectName());
    SetActionCommandId(this, other.m_nID);
    setCheckable(other.isCheckable());
    setChecked(other.isChecked());
    m_picture = other.m_picture;
}

QSize CCaptureOwnerDrawMenuItem::OnCalculateSize(const QFontMetrics& metrics) const
{
    // With a 100 by 40 picture and a font 15 high this gives 116 by 71. A missing picture counts
    // as 0 by 0, and the width of the text plays no part.
    return QSize(m_picture.width() + 2 * kMargin, m_picture.height() + metrics.height() + 2 * kMargin);
}

void CCaptureOwnerDrawMenuItem::OnDraw(QPainter& painter, const QRect& rect, bool highlighted) const
{
    const QPalette palette = QApplication::palette();
    // One pixel in on every side; the frame lines run along the edges of this rectangle.
    const QRect r = rect.adjusted(1, 1, -1, -1);
    painter.fillRect(r, highlighted ? palette.color(QPalette::Highlight).lighter(170)
                                    : palette.color(QPalette::Window));
    const int w = m_picture.width();
    const int h = m_picture.height();
    if (!m_picture.isNull()) {
        const int x = r.left() + (r.width() - w) / 2;
        // Both corners are inclusive, so the picture is scaled into a box w - 15 wide and h - 7
        // high: 100 by 40 is drawn as 85 by 33.
        painter.drawImage(QRect(QPoint(x + kMargin, r.top() + kMargin), QPoint(x + w - kMargin, r.top() + h)),
                          m_picture);
    }
    painter.setPen(palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(r.adjusted(0, h + kMargin, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
    // The frame: sunken when checked, raised under the pointer.
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);
    // The second colour is drawn last, so it also takes the bottom-left and top-right corners,
    // which both pairs of lines share.
    auto frame = [&](const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    // The check comes first: a checked item stays sunken even under the pointer.
    if (isChecked())
        frame(shadow, light);
    else if (highlighted)
        frame(light, shadow);
}

QWidget* CCaptureOwnerDrawMenuItem::createWidget(QWidget* parent)
{
    return new PictureItemWidget(this, parent);
}

namespace {

// A hidden action reads as disabled and cannot be triggered: what the command's update handler
// gave it shows only while it is visible.
template <class F>
void WhileVisible(QAction* action, F f)
{
    // The action has to outlive f, because it is hidden again afterwards.
    action->setVisible(true);
    f();
    action->setVisible(false);
}

} // namespace

void ReplacePictureMenuItems(QMenu* menu, UINT first, UINT last)
{
    if (!menu)
        return;
    // actions() returns a list by value, so inserting into the menu below neither disturbs the
    // loop nor makes it visit the new items.
    for (QAction* action : menu->actions()) {
        if (auto* item = dynamic_cast<CCaptureOwnerDrawMenuItem*>(action)) {
            if (QAction* replaced = item->m_replaced)
                WhileVisible(replaced, [&] {
                    item->setEnabled(replaced->isEnabled());
                    item->setCheckable(replaced->isChecked());
                    item->setChecked(replaced->isChecked());
                });
            continue;
        }
        const UINT id = GetActionCommandId(action);
        // Both ends of the range count. Skipping hidden items matters on later runs: the items
        // already replaced are hidden, and without this test each would get another picture item.
        if (id < first || id > last || !action->isVisible())
            continue;
        auto* item = new CCaptureOwnerDrawMenuItem(id, action->text(), action->isChecked(), menu);
        item->setEnabled(action->isEnabled());
        // The replaced item stays in the menu, hidden, with its binding to the command and its
        // update handler (a menu drops the connections of an item taken out of it); the picture
        // item runs it.
        item->m_replaced = action;
        // The link is looked up at each trigger, so the click does nothing once the replaced item
        // is gone.
        QObject::connect(item, &QAction::triggered, menu, [item] {
            if (QAction* replaced = item->m_replaced)
                WhileVisible(replaced, [replaced] { replaced->trigger(); });
        });
        // Inserted right before the item it replaces, so the order of the menu stays the same.
        menu->insertAction(action, item);
        action->setVisible(false);
    }
}
