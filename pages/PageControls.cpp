/*
 * Builds a page's controls and changes or reads their state by id. The makers all go through
 * Named, which registers the new widget with SetDlgItem; the later functions reach it by that id,
 * so a control has to be made before it can be ticked, enabled or shown.
 */
#include "pages/PageControls.h"

#include "platform/framework/CWnd.h"
#include "platform/framework/DataExchange.h"

namespace pagecontrols {

QString Plain(const QString& text)
{
    QString plain = text;
    // An escaped && is parked as character 1 so that removing the single marks cannot eat it:
    // "Save && &Close" becomes "Save & Close".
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
    // With no group, Qt's default auto-exclusivity still ties together radio buttons that share a
    // parent.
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
    // FALSE writes the index into the buttons; TickedRadio passes TRUE to read it back.
    CDataExchange dx(page, FALSE);
    DDX_Radio(&dx, ids, index);
}

int TickedRadio(CWnd* page, std::initializer_list<int> ids)
{
    CDataExchange dx(page, TRUE);
    int index = -1;
    DDX_Radio(&dx, ids, index);
    return index;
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
