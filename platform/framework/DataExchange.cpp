/*
 * Moves a value per call between a control found by its id and a member, in the direction
 * m_bSaveAndValidate gives: TRUE reads the control into the member, FALSE shows the member in the
 * control. The calls of one pass share a CDataExchange. The first value that fails sets m_bFailed,
 * and the calls after it return at once, so a pass shows one message. A range check must directly
 * follow the exchange of its value, since a failure puts the focus on the control prepared last.
 */
#include "platform/framework/DataExchange.h"

#include "platform/framework/CWnd.h"
#include "platform/framework/Prompts.h"
#include "resources/StringTable.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// The first matching widget class decides. A spin box's text carries its prefix and suffix, and a
// widget of none of these classes gives an empty string.
QString controlText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    return {};
}

// A spin box takes the text as a whole number: text that is no number becomes 0, and setValue then
// clamps it to the box's range. A combo box that is not editable keeps its selection when no entry
// matches the text.
void setControlText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        // Setting the same text again would move the caret of a text being typed.
        if (t->toPlainText() != text)
            t->setPlainText(text);
    } else if (auto* s = qobject_cast<QSpinBox*>(w))
        s->setValue(text.toInt());
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
}

// Shows a validation message and fails the pass.
void failWith(CDataExchange* pDX, const QString& message)
{
    // The message box takes the focus while it is open, so it runs before Fail puts the focus on
    // the refused control.
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

QString formatRange(UINT id, const QString& low, const QString& high)
{
    return LoadStringText(id).replace("%1", low).replace("%2", high);
}

} // namespace

QWidget* CDataExchange::PrepareCtrl(int nIDC)
{
    // Storing a null result too keeps a later failure from focusing the control of an earlier
    // exchange.
    m_pLastCtrl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    return m_pLastCtrl;
}

void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    if (m_pLastCtrl) {
        m_pLastCtrl->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(m_pLastCtrl))
            e->selectAll();
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value)
{
    if (pDX->m_bFailed)
        return;
    QWidget* w = pDX->PrepareCtrl(nIDC);
    if (!w)
        return;
    if (pDX->m_bSaveAndValidate)
        value = controlText(w);
    else
        setControlText(w, value);
}

namespace {

// A number in a text control: shown with format, read with parse; a text that is no number
// shows the message of failId.
template <class T, class Parse, class Format>
void exchangeNumber(CDataExchange* pDX, int nIDC, T& value, UINT failId, Parse parse, Format format)
{
    if (pDX->m_bFailed)
        return;
    QWidget* w = pDX->PrepareCtrl(nIDC);
    if (!w)
        return;
    if (!pDX->m_bSaveAndValidate) {
        setControlText(w, format(value));
        return;
    }
    // The value is written after a successful parse, so a refused text leaves the member as it
    // was. Spaces around the number are dropped, and an empty text is refused.
    bool ok = false;
    const T v = parse(controlText(w).trimmed(), &ok);
    if (!ok)
        return failWith(pDX, LoadStringText(failId));
    value = v;
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    exchangeNumber(
        pDX, nIDC, value, AFX_IDP_PARSE_INT, [](const QString& t, bool* ok) { return t.toInt(ok); },
        [](int v) { return QString::number(v); });
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    exchangeNumber(
        pDX, nIDC, value, AFX_IDP_PARSE_UINT, [](const QString& t, bool* ok) { return t.toUInt(ok); },
        [](UINT v) { return QString::number(v); });
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    // Fifteen significant digits show 0.1 as 0.1 without its binary tail; a value that needs more
    // digits is rounded on the way to the control and back.
    exchangeNumber(
        pDX, nIDC, value, AFX_IDP_PARSE_REAL,
        [](const QString& t, bool* ok) { return t.toDouble(ok); },
        [](double v) { return QString::number(v, 'g', 15); });
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFailed)
        return;
    auto* box = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(nIDC));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
        return;
    }
    // Loading 0 or 1 leaves the box's tristate setting alone, and a value outside 0 to 2 loads as
    // unticked.
    if (value == 2)
        box->setTristate(true);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (pDX->m_bFailed)
        return;
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFailed)
        return;
    QWidget* w = pDX->PrepareCtrl(nIDC);
    // setValue clamps to the control's range without touching the member: 120 loaded into a slider
    // of 0 to 100 shows 100, and the next save stores 100.
    if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        if (pDX->m_bSaveAndValidate)
            value = slider->value();
        else
            slider->setValue(value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        if (pDX->m_bSaveAndValidate)
            value = spin->value();
        else
            spin->setValue(value);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Both bounds are allowed: with 1 and 10, the values 0 and 11 fail while 1 and 10 pass. A load
    // is not checked, so a member already out of range raises no message.
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;
    if (value < minVal || value > maxVal)
        failWith(pDX, formatRange(AFX_IDP_PARSE_INT_RANGE, QString::number(minVal),
                                  QString::number(maxVal)));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;
    if (value < minVal || value > maxVal)
        failWith(pDX, formatRange(AFX_IDP_PARSE_INT_RANGE, QString::number(minVal),
                                  QString::number(maxVal)));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;
    if (value < minVal || value > maxVal)
        failWith(pDX, formatRange(AFX_IDP_PARSE_REAL_RANGE, QString::number(minVal),
                                  QString::number(maxVal)));
}

void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;
    // The size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (value.size() > nChars)
        failWith(pDX, LoadStringText(AFX_IDP_PARSE_STRING_SIZE).replace("%1", QString::number(nChars)));
}

namespace {

// Ticks the button of the index (none for an index outside the list), even in an exclusive group.
void tickRadio(CWnd* wnd, std::span<const int> ids, int index)
{
    int i = 0;
    for (int id : ids) {
        if (auto* button = qobject_cast<QAbstractButton*>(wnd->GetDlgItem(id))) {
            QButtonGroup* group = button->group();
            const bool exclusive = group && group->exclusive();
            if (exclusive)
                group->setExclusive(false); // lets a group end with no button ticked
            // An exclusive group refuses to untick its ticked button, hence the switch around this
            // call. Going from the third button to the first, both are ticked until the loop
            // reaches the third and unticks it.
            button->setChecked(i == index);
            if (exclusive)
                group->setExclusive(true);
        }
        ++i;
    }
}

int tickedRadio(CWnd* wnd, std::span<const int> ids)
{
    // The position counts ids, including one whose control is missing, so the index matches the
    // one tickRadio uses.
    int i = 0;
    for (int id : ids) {
        auto* button = qobject_cast<QAbstractButton*>(wnd->GetDlgItem(id));
        if (button && button->isChecked())
            return i;
        ++i;
    }
    return -1;
}

} // namespace

void DDX_Radio(CDataExchange* pDX, std::span<const int> ids, int& value)
{
    if (pDX->m_bFailed || ids.empty())
        return;
    // Remembers the first button, so a failure reported right after this exchange focuses the
    // group.
    pDX->PrepareCtrl(ids.front());
    if (pDX->m_bSaveAndValidate)
        value = tickedRadio(pDX->m_pDlgWnd, ids);
    else
        tickRadio(pDX->m_pDlgWnd, ids, value);
}

void DDX_Radio(CDataExchange* pDX, std::initializer_list<int> ids, int& value)
{
    DDX_Radio(pDX, std::span<const int>(ids.begin(), ids.size()), value);
}
