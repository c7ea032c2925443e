/*
 * Draws samples of pen and hatch styles with GDI+ and uses them as combo box items, with the same
 * render method serving the open list and the closed field. A user's choice is stored as a style
 * value first and then announced by a posted WM_COMMAND, so the receiver can read it back from the
 * control. The cap functions translate between item indexes, cap values and real pen caps. The
 * number box and the slider update each other, with signals blocked in one direction.
 */
#include "controls/ReflectControls.h"

#include "controls/Ids.h"
#include "platform/framework/CWnd.h"
#include "platform/pack/PackTypes.h"
#include "platform/gdiplus/GdiplusGraphics.h"

#include <QSignalBlocker>
#include <QPainter>
#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <functional>

using namespace Gdiplus;

namespace {

constexpr int kCapFirstAnchorItem = 4;
constexpr int kCapFirstArrowItem = 9;
// The same offset also fits the arrows, because item 9 + 12 gives 21, the first arrow value.
constexpr int kAnchorOffset = 12; // item 4 -> LineCapNoAnchor (16)
constexpr int kFirstArrowValue = 21;
constexpr int kArrowCount = 6;
constexpr int kItemHeight = 18;

// Posts WM_COMMAND with the control's id and no code to the window that holds it.
void postCommand(QWidget* control)
{
    // The message is posted rather than sent, so it is handled after the combo's own signal
    // handler has returned. Without an owner window nothing is posted.
    CWnd* owner = pack::OwnerWnd(control->parentWidget());
    if (owner)
        owner->PostMessage(WM_COMMAND, WPARAM(WORD(pack::ControlId(control))), LPARAM(control));
}

// Draws the item pictures of a combo box.
class ItemPictures : public QStyledItemDelegate
{
public:
    using Render = std::function<QImage(int item, QSize size, bool selected)>;
    ItemPictures(QObject* parent, Render render)
        : QStyledItemDelegate(parent), m_render(std::move(render))
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->drawImage(option.rect.topLeft(), m_render(index.row(), option.rect.size(), selected));
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(Qt::DotLine);
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width comes from the style, but the height is fixed so that rows do not depend on
        // the font.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight);
    }

private:
    Render m_render;
};

// The closed combo: its frame and arrow as the style draws them, and the current item's picture
// in the field (the items have no text to show there).
void PaintClosedCombo(QComboBox* combo, const std::function<QImage(int, QSize)>& render)
{
    QStylePainter painter(combo);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    // The open list makes the style draw the combo in its pressed state.
    if (combo->view() && combo->view()->isVisible())
        option.state |= QStyle::State_On;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int item = combo->currentIndex();
    if (item < 0)
        return;
    // The picture is limited to the edit field so that it does not cover the frame or the arrow.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    if (!field.isEmpty())
        painter.drawImage(field.topLeft(), render(item, field.size()));
}

} // namespace

int CapValueFromItem(int item)
{
    if (item < 0 || item >= kCapItemCount)
        return -1;
    // Item 3 stays 3, item 4 becomes 16 and item 14 becomes 26.
    return item < kCapFirstAnchorItem ? item : item + kAnchorOffset;
}

int CapItemFromValue(int value)
{
    if (value >= 0 && value < kCapFirstAnchorItem)
        return value;
    // Values 4 to 15 belong to no item and fall through to -1. The upper bound is 21 + 6 = 27, so
    // 26 is the last value accepted and gives item 14.
    if (value >= int(LineCapNoAnchor) && value < kFirstArrowValue + kArrowCount)
        return value - kAnchorOffset;
    return -1;
}

AdjustableArrowCap* CreateArrowLineCap(int index)
{
    if (index < 0 || index >= kArrowCount)
        return nullptr;
    // Index 4 gives 2 * (4 % 3 + 1) = 4 and is open, since only indexes below 3 are filled.
    const REAL size = REAL(2 * (index % 3 + 1));
    return new AdjustableArrowCap(size, size, index < 3);
}

BOOL ApplyCapValue(Pen& pen, bool start, int value)
{
    if (CapItemFromValue(value) < 0)
        return FALSE;
    if (value >= kFirstArrowValue) {
        // The local cap is deleted when this block ends, so the code relies on the pen keeping its
        // own copy.
        std::unique_ptr<AdjustableArrowCap> cap(CreateArrowLineCap(value - kFirstArrowValue));
        return (start ? pen.SetCustomStartCap(cap.get()) : pen.SetCustomEndCap(cap.get())) == Ok;
    }
    return (start ? pen.SetStartCap(LineCap(value)) : pen.SetEndCap(LineCap(value))) == Ok;
}

// Pen pictures.

CReflectCombox::CReflectCombox(QWidget* parent)
    : QComboBox(parent), m_pen(std::make_unique<Pen>(Color(0xFF000000), 10.0f))
{
    // The delegate is a child of the combo, so it is destroyed with it and the captured pointer
    // does not outlive its target.
    setItemDelegate(new ItemPictures(this, [this](int item, QSize size, bool selected) {
        return RenderItem(item, size, selected);
    }));
    // Qt emits activated for a user's choice, not for setCurrentIndex, so filling the control from
    // a data exchange posts no command. Choosing the same item again does post one.
    QObject::connect(this, &QComboBox::activated, this, [this](int item) { onSelection(item); });
}

CReflectCombox::~CReflectCombox() = default;

void CReflectCombox::paintEvent(QPaintEvent*)
{
    PaintClosedCombo(this, [this](int item, QSize size) { return RenderItem(item, size); });
}

void CReflectCombox::SetKind(int kind, int value)
{
    m_kind = kind;
    m_value = value;
}

int CReflectCombox::ValueOfItem(int item) const
{
    if (item < 0)
        return -1;
    switch (m_kind) {
    case DashCaps:
        // The dash cap values skip 1: items 0, 1 and 2 stand for flat 0, round 2 and triangle 3.
        return item == 0 ? 0 : item + 1;
    case StartCaps:
    case EndCaps:
        return CapValueFromItem(item);
    default:
        return item;
    }
}

void CReflectCombox::onSelection(int item)
{
    // The value must be set before the command is posted, because the receiver reads it with
    // GetValue.
    m_value = ValueOfItem(item);
    postCommand(this);
}

QImage CReflectCombox::RenderItem(int item, QSize size, bool selected) const
{
    Bitmap bmp(size.width(), size.height());
    Graphics g(&bmp);
    const QPalette& pal = palette();
    const QColor back = pal.color(selected ? QPalette::Highlight : QPalette::Base);
    g.Clear(Color(back.red(), back.green(), back.blue()));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    if (item < 0 || !m_pen)
        return bmp.ToQImage();
    // Works on a copy, so the style set for one item does not carry over into the picture of the
    // next.
    Pen pen(*m_pen);
    const REAL left = 0, right = REAL(size.width()), top = 0, bottom = REAL(size.height());
    const REAL middle = REAL(size.height()) / 2;
    switch (m_kind) {
    case DashStyles:
        // Clamped to the enum's range, so an item past the end is drawn as the last style.
        pen.SetDashStyle(DashStyle(qBound(0, item, int(DashStyleCustom))));
        g.DrawLine(&pen, left + 4, middle, right - 4, middle);
        break;
    case DashCaps: {
        // A 16 x 16 picture of the cap itself, centred.
        SolidBrush black(Color(0xFF000000));
        const REAL cx = right / 2, cy = middle;
        const int cap = item == 0 ? 0 : item + 1;
        if (cap == int(DashCapRound)) {
            g.FillEllipse(&black, cx - 8, cy - 8, 16, 16);
        } else if (cap == int(DashCapTriangle)) {
            // The triangle points left and fills the left half of the 16-wide box: in a picture 40
            // wide its tip is at x 12 and its base at x 20.
            const PointF tri[] = {PointF(cx - 8, cy), PointF(cx, cy + 8), PointF(cx, cy - 8)};
            g.FillPolygon(&black, tri, 3);
        } else {
            g.FillRectangle(&black, cx - 8, cy - 8, REAL(16), REAL(16));
        }
        break;
    }
    case StartCaps:
    case EndCaps: {
        const int value = CapValueFromItem(item);
        if (value < 0)
            break;
        // Just the end this combo is for gets the cap; the other end keeps the base pen's cap.
        ApplyCapValue(pen, m_kind == StartCaps, value);
        pen.SetWidth(value < kFirstArrowValue ? 5 : 4);
        // The 16 units left free at each side give room for anchors and arrows that reach past the
        // line's end.
        g.DrawLine(&pen, REAL(16), middle, right - 16, middle);
        break;
    }
    case LineJoins: {
        pen.SetLineJoin(LineJoin(qBound(0, item, int(LineJoinMiterClipped))));
        // Two segments meeting at the top right, so that the join is what the picture shows.
        const PointF corner[] = {PointF(left + 4, top + 1), PointF(right - 4, top + 1),
                                 PointF(right - 4, bottom - 1)};
        g.DrawLines(&pen, corner, 3);
        break;
    }
    default:
        break;
    }
    return bmp.ToQImage();
}

// Hatch pictures.

CReflectComboxHatch::CReflectComboxHatch(QWidget* parent) : QComboBox(parent)
{
    // The selection state is ignored here, so a highlighted pattern keeps its true colours and is
    // marked by the focus rectangle alone.
    setItemDelegate(new ItemPictures(
        this, [this](int item, QSize size, bool) { return RenderItem(item, size); }));
    QObject::connect(this, &QComboBox::activated, this, [this](int item) {
        // The item index is itself the hatch style value, so no translation is needed.
        m_value = item;
        postCommand(this);
    });
}

CReflectComboxHatch::~CReflectComboxHatch() = default;

void CReflectComboxHatch::paintEvent(QPaintEvent*)
{
    PaintClosedCombo(this, [this](int item, QSize size) { return RenderItem(item, size); });
}

const HatchBrush* CReflectComboxHatch::SetColors(ARGB fore, ARGB back)
{
    m_fore = fore;
    m_back = back;
    // An immediate repaint, rather than update(), lets a visible control rebuild its brush in the
    // new colours before the pointer is returned. The control still owns that brush and replaces
    // it whenever an item is drawn; it is null if none has been drawn yet.
    repaint();
    if (view())
        view()->viewport()->repaint();
    return m_brush.get();
}

QImage CReflectComboxHatch::RenderItem(int item, QSize size) const
{
    Bitmap bmp(size.width(), size.height());
    Graphics g(&bmp);
    g.Clear(Color(0xFFFFFFFF));
    if (item >= 0) {
        // The brush of the item drawn last stays with the control.
        m_brush = std::make_unique<HatchBrush>(HatchStyle(item), Color(m_fore), Color(m_back));
        g.FillRectangle(m_brush.get(), 0, 0, size.width(), size.height());
    }
    return bmp.ToQImage();
}

// Number box.

CReflectEdit::CReflectEdit(QWidget* parent) : QLineEdit(parent)
{
    QObject::connect(this, &QLineEdit::textChanged, this,
                     [this](const QString& t) { onTextChanged(t); });
}

void CReflectEdit::onTextChanged(const QString& text)
{
    CWnd* owner = pack::OwnerWnd(parentWidget());
    // The owner reads its controls first. If that fails, neither the message nor the slider change
    // happens; with no owner the slider is still updated.
    if (owner && !owner->UpdateData(TRUE))
        return;
    if (owner)
        owner->PostMessage(controls::WM_REFLECT_EDIT_CHANGED, WPARAM(pack::ControlId(this)), 0);
    if (m_pSlider) {
        // Read as a decimal integer: the leading digits, 0 for none.
        const QString t = text.trimmed();
        // A leading sign is skipped before counting digits: "12px" gives 12, while "-" or "abc"
        // has no number and gives 0.
        int end = (t.startsWith('-') || t.startsWith('+')) ? 1 : 0;
        while (end < t.size() && t[end].isDigit())
            ++end;
        bool ok = false;
        const int v = t.left(end).toInt(&ok);
        // The slider follows the edit; a value it cannot hold is not written back into the edit.
        const QSignalBlocker quiet(m_pSlider.data());
        m_pSlider->setValue(ok ? v : 0);
        m_pSlider->repaint();
    }
}

// Slider.

CReflectSlider::CReflectSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    QObject::connect(this, &QSlider::valueChanged, this, [this](int pos) {
        // Going through the property system lets the buddy be any widget with a text property,
        // such as a line edit or a label. The QPointer turns null if the buddy is deleted first.
        if (m_pBuddy)
            m_pBuddy->setProperty("text", QString::number(pos));
    });
}
