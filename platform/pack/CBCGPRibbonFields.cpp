/*
 * Provides the ribbon's input elements: combo boxes, a font list, text and number edits, and a
 * slider. An element keeps its value in its own members, so it can be filled before a widget
 * exists, and OnCreateWidget later sets up the controls from them. Once the widget is there, the
 * combo and edit getters read the live control, and the setters write to both. User input is
 * stored in the members and then triggers m_pAction. The signal handlers capture the element, so
 * it has to outlive its widget.
 */
#include "platform/pack/CBCGPRibbonElements.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

// ---------------------------------------------------------------------------------------------
// Combo boxes

CBCGPRibbonComboBox::CBCGPRibbonComboBox(UINT nID, BOOL bHasEditBox, int nWidth, const QString& label)
    : CBCGPRibbonBaseElement(nID, label)
    , m_bHasEditBox(bHasEditBox)
    , m_nWidth(nWidth)
{
}

QComboBox* CBCGPRibbonComboBox::combo() const
{
    return m_pWidget ? m_pWidget->findChild<QComboBox*>() : nullptr;
}

int CBCGPRibbonComboBox::AddItem(const QString& text)
{
    // The text goes into m_items even when a box exists, because SelectItem checks its index
    // against this list. The third item added returns 2.
    m_items.append(text);
    if (QComboBox* c = combo())
        c->addItem(text);
    return int(m_items.size()) - 1;
}

BOOL CBCGPRibbonComboBox::SelectItem(int nIndex)
{
    // With three items, 0 to 2 are accepted; -1 and 3 return FALSE and leave the old selection and
    // text as they were.
    if (nIndex < 0 || nIndex >= int(m_items.size()))
        return FALSE;
    m_nSelected = nIndex;
    m_strEdit = m_items[nIndex];
    if (QComboBox* c = combo())
        c->setCurrentIndex(nIndex);
    return TRUE;
}

BOOL CBCGPRibbonComboBox::SelectItem(const QString& text)
{
    // Unknown text gives -1, which the index overload turns down. Among duplicates the first match
    // is selected.
    return SelectItem(int(m_items.indexOf(text)));
}

int CBCGPRibbonComboBox::GetCurSel() const
{
    // Typed text can differ from the entry at the current index: with "11" typed over the entry
    // "10", the box still holds the index of "10", but this returns -1.
    if (QComboBox* c = combo())
        return c->currentText() == c->itemText(c->currentIndex()) ? c->currentIndex() : -1;
    return m_nSelected;
}

QString CBCGPRibbonComboBox::GetEditText() const
{
    if (QComboBox* c = combo())
        return c->currentText();
    return m_strEdit;
}

void CBCGPRibbonComboBox::SetEditText(const QString& text)
{
    m_strEdit = text;
    if (QComboBox* c = combo())
        c->setCurrentText(text);
}

void CBCGPRibbonComboBox::FillCombo(QComboBox* combo)
{
    combo->addItems(m_items);
}

QWidget* CBCGPRibbonComboBox::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 0, 2, 0);
    if (!m_strText.isEmpty())
        layout->addWidget(new QLabel(m_pAction->text(), holder));
    auto* box = new QComboBox(holder);
    box->setEditable(m_bHasEditBox);
    // Typed text must not become an entry, or the indexes in the box would no longer match those
    // in m_items.
    box->setInsertPolicy(QComboBox::NoInsert);
    const QString name = GetDisplayText().isEmpty() ? GetToolTipText() : GetDisplayText();
    box->setAccessibleName(name.isEmpty() ? QString::number(m_nID) : name);
    FillCombo(box);
    // Adding entries makes the first one current, so an editable box without a selection has its
    // text replaced by m_strEdit here.
    if (m_nSelected >= 0)
        box->setCurrentIndex(m_nSelected);
    else if (m_bHasEditBox)
        box->setCurrentText(m_strEdit);
    if (m_nWidth > 0)
        box->setMinimumWidth(m_nWidth + 24);
    layout->addWidget(box);
    FollowAction(holder);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // SelectItem does not trigger the action.
    QObject::connect(box, &QComboBox::activated, box, [this](int index) {
        m_nSelected = index;
        m_pAction->trigger();
    });
    if (QLineEdit* edit = box->lineEdit())
        // Enter on the text of an entry activates the entry; any other text is sent here.
        QObject::connect(edit, &QLineEdit::returnPressed, box, [this, box] {
            m_strEdit = box->currentText();
            if (box->findText(box->currentText()) < 0)
                m_pAction->trigger();
        });
    return holder;
}

void CBCGPRibbonComboBox::OnKeyTip()
{
    if (QComboBox* c = combo()) {
        c->setFocus();
        if (!m_bHasEditBox)
            c->showPopup();
    }
}

CBCGPRibbonFontComboBox::CBCGPRibbonFontComboBox(UINT nID, int nWidth)
    : CBCGPRibbonComboBox(nID, TRUE, nWidth)
{
    // The installed families come first in the list, so items added later with AddItem have
    // indexes after them.
    m_items = QFontDatabase::families();
}

void CBCGPRibbonFontComboBox::FillCombo(QComboBox* combo)
{
    for (const QString& family : m_items) {
        combo->addItem(family);
        combo->setItemData(combo->count() - 1, QFont(family), Qt::FontRole);
    }
}

// ---------------------------------------------------------------------------------------------
// Edit, spin edit and slider

CBCGPRibbonEdit::CBCGPRibbonEdit(UINT nID, int nWidth, const QString& label)
    : CBCGPRibbonBaseElement(nID, label)
    , m_nWidth(nWidth)
{
}

void CBCGPRibbonEdit::EnableSpinButtons(int nMin, int nMax)
{
    // OnCreateWidget chooses between spin box and line edit from m_bSpin, so this has to be called
    // before the widget is created.
    m_bSpin = TRUE;
    m_nMin = nMin;
    m_nMax = nMax;
}

QString CBCGPRibbonEdit::GetEditText() const
{
    if (m_pWidget) {
        // A QSpinBox contains a QLineEdit of its own, so the spin box is looked for first; the
        // other order would find that inner editor.
        if (auto* spin = m_pWidget->findChild<QSpinBox*>())
            return spin->text();
        if (auto* edit = m_pWidget->findChild<QLineEdit*>())
            return edit->text();
    }
    return m_strEdit;
}

void CBCGPRibbonEdit::SetEditText(const QString& text)
{
    m_strEdit = text;
    if (m_pWidget) {
        // Text that is not a number converts to 0, which the spin box then bounds: with a range of
        // 1 to 10, "abc" shows 1.
        if (auto* spin = m_pWidget->findChild<QSpinBox*>())
            spin->setValue(text.toInt());
        else if (auto* edit = m_pWidget->findChild<QLineEdit*>())
            edit->setText(text);
    }
}

QWidget* CBCGPRibbonEdit::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 0, 2, 0);
    if (!m_strText.isEmpty())
        layout->addWidget(new QLabel(m_pAction->text(), holder));
    const QString name = GetDisplayText().isEmpty() ? QString::number(m_nID) : GetDisplayText();
    if (m_bSpin) {
        auto* spin = new QSpinBox(holder);
        // The range comes before the value because setValue bounds to the range in force. Against
        // the QSpinBox default of 0 to 99, a start value of 150 would become 99.
        spin->setRange(m_nMin, m_nMax);
        spin->setValue(m_strEdit.toInt());
        spin->setAccessibleName(name);
        if (m_nWidth > 0)
            spin->setMinimumWidth(m_nWidth);
        layout->addWidget(spin);
        // Connected after the start value is set, so creating the widget does not trigger the
        // action.
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [this](int value) {
            m_strEdit = QString::number(value);
            m_pAction->trigger();
        });
    } else {
        auto* edit = new QLineEdit(m_strEdit, holder);
        edit->setAccessibleName(name);
        if (m_nWidth > 0)
            edit->setMinimumWidth(m_nWidth);
        layout->addWidget(edit);
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [this, edit] {
            m_strEdit = edit->text();
            m_pAction->trigger();
        });
    }
    FollowAction(holder);
    return holder;
}

void CBCGPRibbonEdit::OnKeyTip()
{
    if (m_pWidget)
        if (QWidget* field = m_pWidget->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            field->setFocus();
}

CBCGPRibbonSlider::CBCGPRibbonSlider(UINT nID, int nWidth) : CBCGPRibbonBaseElement(nID, {}), m_nWidth(nWidth) {}

void CBCGPRibbonSlider::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    if (m_pWidget)
        if (auto* slider = m_pWidget->findChild<QSlider*>())
            slider->setRange(nMin, nMax);
}

void CBCGPRibbonSlider::SetPos(int nPos)
{
    // The range must be set first, with nMin not above nMax. With 0 to 100, SetPos(150) stores
    // 100.
    m_nPos = qBound(m_nMin, nPos, m_nMax);
    if (m_pWidget)
        if (auto* slider = m_pWidget->findChild<QSlider*>()) {
            // A change of value triggers the action through valueChanged, so signals are blocked
            // while code moves the slider.
            const QSignalBlocker quiet(slider);
            slider->setValue(m_nPos);
        }
}

QWidget* CBCGPRibbonSlider::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(1);
    auto* slider = new QSlider(Qt::Horizontal, holder);
    slider->setRange(m_nMin, m_nMax);
    slider->setValue(m_nPos);
    slider->setFixedWidth(m_nWidth);
    slider->setAccessibleName(GetDisplayText().isEmpty() ? QString::number(m_nID) : GetDisplayText());
    QObject::connect(slider, &QSlider::valueChanged, slider, [this](int value) {
        m_nPos = value;
        m_pAction->trigger();
    });
    auto addStep = [&](const QString& text, int step) {
        auto* button = new QToolButton(holder);
        button->setText(text);
        button->setAutoRaise(true);
        button->setAccessibleName(text == "-" ? "Zoom Out" : "Zoom In");
        // Stepping through setValue lets the valueChanged handler store the position and trigger
        // the action, as for a drag. At the end of the range the value does not change, so nothing
        // is triggered.
        QObject::connect(button, &QToolButton::clicked, slider,
                         [slider, step] { slider->setValue(slider->value() + step); });
        layout->addWidget(button);
    };
    if (m_bZoomButtons)
        addStep("-", -1);
    layout->addWidget(slider);
    if (m_bZoomButtons)
        addStep("+", 1);
    // The zoom buttons stay beside the slider however wide the bar holding it is.
    holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    FollowAction(holder);
    return holder;
}
