#pragma once
// The reflecting controls of the editor's tool bars: controls that handle their own
// notifications and then tell their parent window in one way.
// - CReflectCombox: pictures of pen dash styles, dash caps, start caps, end caps or line joins.
// - CReflectComboxHatch: pictures of the hatch patterns in two colours.
// - CReflectEdit: a number box that pushes its value into a linked slider.
// - CReflectSlider: a slider that writes its position into its buddy.
// - CReflectSpin: the spin box, with nothing of its own.
// The combo boxes post WM_COMMAND (control id in the low word, no code; the control as lParam)
// to their parent window on a selection change.
//
// Start and end cap items are one table for drawing and for the value given out:
// items 0-3 flat, square, round, triangle (0-3); items 4-8 the anchors (16-20); items 9-14 the
// arrow caps of CreateArrowLineCap (value 21 + arrow index).

#include "platform/gdiplus/GdiplusPen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>

#include <memory>

// The line cap value a start- or end-cap item stands for; -1 for an item outside the table.
int CapValueFromItem(int item);
// The item that shows a cap value; -1 for a value outside the table.
int CapItemFromValue(int value);
// Number of cap items.
constexpr int kCapItemCount = 15;
// A new adjustable arrow cap (owned by the caller): 0-2 filled of height and width 2, 4, 6;
// 3-5 open of the same sizes; null outside 0-5.
Gdiplus::AdjustableArrowCap* CreateArrowLineCap(int index);
// Sets the start (or end) cap of the pen to what a cap value stands for; FALSE for a value
// outside the table.
BOOL ApplyCapValue(Gdiplus::Pen& pen, bool start, int value);

class CReflectCombox : public QComboBox
{
public:
    enum Kind
    {
        DashStyles = 0,
        DashCaps = 1,
        StartCaps = 2,
        EndCaps = 3,
        LineJoins = 4
    };

    explicit CReflectCombox(QWidget* parent = nullptr);
    ~CReflectCombox() override;

    void SetKind(int kind, int value);
    int GetKind() const { return m_kind; }
    // The style value of the selected item; -1 until one is chosen.
    int GetValue() const { return m_value; }
    // The value an item of this combo gives.
    int ValueOfItem(int item) const;
    // Draws one item's picture, as the list shows it.
    QImage RenderItem(int item, QSize size, bool selected = false) const;
    // The pen the pictures are drawn with.
    const Gdiplus::Pen* GetPen() const { return m_pen.get(); }

protected:
    // The closed combo shows the chosen item's picture.
    void paintEvent(QPaintEvent* event) override;

private:
    void onSelection(int item);

    std::unique_ptr<Gdiplus::Pen> m_pen;
    int m_kind = -1;
    int m_value = -1;
};

class CReflectComboxHatch : public QComboBox
{
public:
    explicit CReflectComboxHatch(QWidget* parent = nullptr);
    ~CReflectComboxHatch() override;

    void SetHatchValue(int value) { m_value = value; }
    int GetValue() const { return m_value; }
    // Stores the colours, redraws the control and returns the current brush.
    const Gdiplus::HatchBrush* SetColors(Gdiplus::ARGB fore, Gdiplus::ARGB back);
    QImage RenderItem(int item, QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class HatchItemDelegate;
    mutable std::unique_ptr<Gdiplus::HatchBrush> m_brush;
    Gdiplus::ARGB m_fore = 0xFFFFFFFF;
    Gdiplus::ARGB m_back = 0xFF000000;
    int m_value = 0;
};

class CReflectEdit : public QLineEdit
{
public:
    explicit CReflectEdit(QWidget* parent = nullptr);
    void SetSlider(QSlider* slider) { m_pSlider = slider; }
    QSlider* GetSlider() const { return m_pSlider; }

private:
    void onTextChanged(const QString& text);
    QPointer<QSlider> m_pSlider;
};

class CReflectSlider : public QSlider
{
public:
    explicit CReflectSlider(Qt::Orientation orientation = Qt::Horizontal,
                            QWidget* parent = nullptr);
    // The window on the slider's right or bottom that shows the position.
    void SetBuddy(QWidget* buddy) { m_pBuddy = buddy; }

private:
    QPointer<QWidget> m_pBuddy;
};

class CReflectSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
};
