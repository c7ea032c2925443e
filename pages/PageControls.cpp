#include "pages/PageControls.h"

#include "platform/framework/CWnd.h"
#include "platform/framework/DataExchange.h"

namespace pagecontrols {

QString Plain(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove('&');
    plain.replace(QChar(1), '&');
    return plain;
}

namespace {

template <class T>
T* Named(CWnd* page, int id, T* control, const QString& name)
{
    control->setAccessibleName(Plain(name));
    page->SetDlgItem(id, control);
    return control;
}

} // namespace

QCheckBox* Check(CWnd* page, QWidget* parent, int id, const QString& text)
{
    return Named(page, id, new QCheckBox(text, parent), text);
}

QRadioButton* Radio(CWnd* page, QWidget* parent, QButtonGroup* group, int id, const QString& text)
{
    auto* radio = Named(page, id, new QRadioButton(text, parent), text);
    if (group)
        group->addButton(radio);
    return radio;
}

QLineEdit* Edit(CWnd* page, QWidget* parent, int id, const QString& name)
{
    return Named(page, id, new QLineEdit(parent), name);
}

QPushButton* Button(CWnd* page, QWidget* parent, int id, const QString& text)
{
    return Named(page, id, new QPushButton(text, parent), text);
}

QLabel* Label(CWnd* page, QWidget* parent, int id, const QString& text)
{
    return Named(page, id, new QLabel(text, parent), text);
}

void TickRadio(CWnd* page, std::initializer_list<int> ids, int index)
{
    int i = 0;
    for (int id : ids) {
        if (auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItem(id))) {
            QButtonGroup* group = button->group();
            const bool exclusive = group && group->exclusive();
            if (exclusive)
                group->setExclusive(false); // lets a group end with no button ticked
            button->setChecked(i == index);
            if (exclusive)
                group->setExclusive(true);
        }
        ++i;
    }
}

int TickedRadio(CWnd* page, std::initializer_list<int> ids)
{
    int i = 0;
    for (int id : ids) {
        auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItem(id));
        if (button && button->isChecked())
            return i;
        ++i;
    }
    return -1;
}

void EnableControls(CWnd* page, std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (QWidget* control = page->GetDlgItem(id))
            control->setEnabled(enable);
}

void ShowControls(CWnd* page, std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        if (QWidget* control = page->GetDlgItem(id))
            control->setVisible(show);
}

} // namespace pagecontrols

void DDX_Radio(CDataExchange* pDX, std::initializer_list<int> ids, int& value)
{
    if (pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate)
        value = pagecontrols::TickedRadio(pDX->m_pDlgWnd, ids);
    else
        pagecontrols::TickRadio(pDX->m_pDlgWnd, ids, value);
}
