#pragma once
// Building a page's controls: each control gets its id (SetDlgItem) and an accessible name from
// its text, and radio buttons of one group share an exclusive button group. DDX_Radio exchanges
// a group's choice as the index of the ticked button in the listed order.

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <initializer_list>

class CDataExchange;
class CWnd;

namespace pagecontrols {

// The text without its mnemonic marks.
QString Plain(const QString& text);

QCheckBox* Check(CWnd* page, QWidget* parent, int id, const QString& text);
QRadioButton* Radio(CWnd* page, QWidget* parent, QButtonGroup* group, int id, const QString& text);
QLineEdit* Edit(CWnd* page, QWidget* parent, int id, const QString& name);
QPushButton* Button(CWnd* page, QWidget* parent, int id, const QString& text);
QLabel* Label(CWnd* page, QWidget* parent, int id, const QString& text);

// Ticks the button (or none for an index outside the list), even in an exclusive group.
void TickRadio(CWnd* page, std::initializer_list<int> ids, int index);
// The index of the ticked button; -1 when none is.
int TickedRadio(CWnd* page, std::initializer_list<int> ids);
// Enables, shows or ticks every control of the list that exists.
void EnableControls(CWnd* page, std::initializer_list<int> ids, bool enable);
void ShowControls(CWnd* page, std::initializer_list<int> ids, bool show);

} // namespace pagecontrols
