/*
 * Builds a window's controls from a table of rows and keeps the table to move values and apply
 * enabling and visibility rules later. The builder functions fill Control rows; Build turns them
 * into widgets, grid layouts and ids registered on the CWnd. A Form, which lives as a child of the
 * window's widget and is found again by its object name, holds the result. ExchangeRows then runs
 * the bindings in table order and ApplyRules the rules, while a user's change to a control runs
 * its action and then the rules again.
 */
#include "platform/framework/DialogKit.h"

#include "platform/framework/CDialog.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/WindowMessages.h"
#include "resources/StringTable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QtDebug>

#include <algorithm>
#include <map>

namespace kit {

// --- rows -----------------------------------------------------------------------------------------

Control& Control::At(int row, int column, int rowSpan, int columnSpan)
{
    // A row of 0 or more fixes the cell by hand; a row below 0 is what tells Place to choose it.
    // The whole cell is replaced, so this also undoes an earlier Beside or Span.
    cell = {row, column, rowSpan, columnSpan, false};
    return *this;
}

Control& Control::Beside()
{
    cell.row = -1;
    cell.beside = true;
    return *this;
}

Control& Control::Span(int columns)
{
    // A span other than 1 also keeps Close from stretching the last control of a grid row to the
    // right edge.
    cell.columnSpan = columns;
    return *this;
}

Control& Control::Align(Qt::Alignment alignment)
{
    align = alignment;
    return *this;
}

Control& Control::Width(int minimum)
{
    minWidth = minimum;
    return *this;
}

Control& Control::MaxWidth(int maximum)
{
    maxWidth = maximum;
    return *this;
}

Control& Control::Name(const QString& accessibleName)
{
    name = accessibleName;
    return *this;
}

Control& Control::Tip(const QString& text)
{
    tip = text;
    return *this;
}

Control& Control::Items(const QStringList& entries)
{
    items = entries;
    return *this;
}

Control& Control::Range(int minimum, int maximum)
{
    low = minimum;
    high = maximum;
    return *this;
}

Control& Control::Hidden()
{
    hidden = true;
    return *this;
}

Control& Control::NewGroup()
{
    // Splits radio buttons that follow one another in one box, which Build would otherwise put in
    // one group.
    newGroup = true;
    return *this;
}

Control& Control::Relabel(unsigned button, const QString& text)
{
    // Entries add up; of two for the same button flag, the later wins when the buttons are made.
    relabels.emplace_back(button, text);
    return *this;
}

Control& Control::Bind(Binding binding)
{
    bind = std::move(binding);
    return *this;
}

Control& Control::Action(std::function<void()> run)
{
    action = std::move(run);
    return *this;
}

Control& Control::EnableWhen(std::function<bool()> rule)
{
    enableWhen = std::move(rule);
    return *this;
}

Control& Control::ShowWhen(std::function<bool()> rule)
{
    showWhen = std::move(rule);
    return *this;
}

namespace {

Control Row(Kind kind, int id, const QString& caption = {})
{
    Control c;
    c.kind = kind;
    c.id = id;
    c.caption = caption;
    return c;
}

// For kinds that show no caption of their own: the name goes to screen readers, and without one
// Build takes the name of the label just before.
Control Named(Kind kind, int id, const QString& name)
{
    Control c = Row(kind, id);
    c.name = name;
    return c;
}

} // namespace

// Id 0 means no id: the widget is shown but Build does not register it for GetDlgItem.
Control Label(const QString& caption) { return Row(Kind::Label, 0, caption); }
Control Label(int id, const QString& caption) { return Row(Kind::Label, id, caption); }
Control Note(const QString& text) { return Row(Kind::Note, 0, text); }
Control Note(int id, const QString& text) { return Row(Kind::Note, id, text); }
Control Edit(int id, const QString& name) { return Named(Kind::Edit, id, name); }
Control Password(int id, const QString& name) { return Named(Kind::Password, id, name); }
Control MultiLine(int id, const QString& name) { return Named(Kind::MultiLine, id, name); }
Control Check(int id, const QString& caption) { return Row(Kind::Check, id, caption); }
Control Radio(int id, const QString& caption) { return Row(Kind::Radio, id, caption); }
Control Button(int id, const QString& caption) { return Row(Kind::Button, id, caption); }
Control List(int id, const QString& name) { return Named(Kind::List, id, name); }
Control Group(const QString& caption) { return Row(Kind::Group, 0, caption); }
Control Group(int id, const QString& caption) { return Row(Kind::Group, id, caption); }
Control Panel(int id) { return Row(Kind::Panel, id); }
Control End() { return Row(Kind::End, 0); }
Control Stretch() { return Row(Kind::Stretch, 0); }

Control Combo(int id, const QStringList& items, const QString& name)
{
    Control c = Named(Kind::Combo, id, name);
    c.items = items;
    return c;
}

Control Spin(int id, int minimum, int maximum, const QString& name)
{
    return Named(Kind::Spin, id, name).Range(minimum, maximum);
}

Control Slider(int id, int minimum, int maximum, const QString& name)
{
    return Named(Kind::Slider, id, name).Range(minimum, maximum);
}

Control Custom(int id, std::function<QWidget*(QWidget*)> make, const QString& name)
{
    Control c = Named(Kind::Custom, id, name);
    c.make = std::move(make);
    return c;
}

Control Buttons(unsigned which)
{
    Control c = Row(Kind::Buttons, 0);
    c.buttons = which;
    return c;
}

// --- bindings -------------------------------------------------------------------------------------

namespace {

template <class T>
Place<T> Fixed(T& field)
{
    // Keeps the field's address, so the field must outlive the table that holds the binding.
    return [p = &field] { return p; };
}

// DDX into a copy, kept only when it passes the range check: a refused value leaves the field as it was.
template <class T, class Check>
Binding RangeChecked(Place<T> field, Check check)
{
    return [field = std::move(field), check](CDataExchange* pDX, int nIDC, std::span<const int>) {
        // Asked again on each pass, so the place may move or be absent; a null place leaves the
        // control alone.
        T* value = field();
        if (!value)
            return;
        // With a range of 1 to 10 and a field of 5, typing 50 puts 50 in copy, the check fails the
        // pass and the field stays 5. On a load the check does nothing and the same value is
        // written back.
        T copy = *value;
        DDX_Text(pDX, nIDC, copy);
        check(pDX, copy);
        if (!pDX->m_bFailed)
            *value = copy;
    };
}

template <class T, class Exchange>
Binding Simple(Place<T> field, Exchange exchange)
{
    return [field = std::move(field), exchange](CDataExchange* pDX, int nIDC, std::span<const int>) {
        if (T* value = field())
            exchange(pDX, nIDC, *value);
    };
}

} // namespace

Binding Text(Place<QString> field, int maxChars)
{
    if (maxChars <= 0)
        return Simple(std::move(field), [](CDataExchange* pDX, int nIDC, QString& v) { DDX_Text(pDX, nIDC, v); });
    return RangeChecked(std::move(field),
                   [maxChars](CDataExchange* pDX, const QString& v) { DDV_MaxChars(pDX, v, maxChars); });
}

Binding Text(QString& field, int maxChars) { return Text(Fixed(field), maxChars); }

Binding Number(Place<int> field)
{
    // There is no range check, yet a text that is no number still fails the pass in DDX_Text and
    // leaves the field unchanged.
    return Simple(std::move(field), [](CDataExchange* pDX, int nIDC, int& v) { DDX_Text(pDX, nIDC, v); });
}

Binding Number(int& field) { return Number(Fixed(field)); }

Binding Number(Place<int> field, int minimum, int maximum)
{
    return RangeChecked(std::move(field), [=](CDataExchange* pDX, int v) { DDV_MinMaxInt(pDX, v, minimum, maximum); });
}

Binding Number(int& field, int minimum, int maximum) { return Number(Fixed(field), minimum, maximum); }

Binding Number(Place<UINT> field, UINT minimum, UINT maximum)
{
    return RangeChecked(std::move(field), [=](CDataExchange* pDX, UINT v) { DDV_MinMaxUInt(pDX, v, minimum, maximum); });
}

Binding Number(UINT& field, UINT minimum, UINT maximum) { return Number(Fixed(field), minimum, maximum); }

Binding Number(Place<double> field, double minimum, double maximum)
{
    return RangeChecked(std::move(field),
                   [=](CDataExchange* pDX, double v) { DDV_MinMaxDouble(pDX, v, minimum, maximum); });
}

Binding Number(double& field, double minimum, double maximum)
{
    return Number(Fixed(field), minimum, maximum);
}

Binding Checked(Place<int> field)
{
    return Simple(std::move(field), [](CDataExchange* pDX, int nIDC, int& v) { DDX_Check(pDX, nIDC, v); });
}

Binding Checked(int& field) { return Checked(Fixed(field)); }

Binding Index(Place<int> field)
{
    return Simple(std::move(field), [](CDataExchange* pDX, int nIDC, int& v) { DDX_CBIndex(pDX, nIDC, v); });
}

Binding Index(int& field) { return Index(Fixed(field)); }

Binding Position(Place<int> field)
{
    return Simple(std::move(field), [](CDataExchange* pDX, int nIDC, int& v) { DDX_Slider(pDX, nIDC, v); });
}

Binding Position(int& field) { return Position(Fixed(field)); }

Binding Choice(Place<int> field)
{
    // Takes the ids of the whole group, which Build stores with the group's first button. Bound to
    // a later button, the list would hold that button's id alone.
    return [field = std::move(field)](CDataExchange* pDX, int, std::span<const int> ids) {
        if (int* value = field())
            DDX_Radio(pDX, ids, *value);
    };
}

Binding Choice(int& field) { return Choice(Fixed(field)); }

Binding Exchange(std::function<void(CDataExchange*, int)> exchange)
{
    // The function gets loads and saves alike and must look at m_bSaveAndValidate itself;
    // Form::Exchange does not reach it once the pass has failed.
    return [exchange = std::move(exchange)](CDataExchange* pDX, int nIDC, std::span<const int>) {
        exchange(pDX, nIDC);
    };
}

// --- captions and buttons -----------------------------------------------------------------------

QString PlainCaption(const QString& caption)
{
    // Drops the ampersands that mark access keys: "&Open" gives "Open", "Save && Close" gives
    // "Save & Close", and a lone one at the end vanishes.
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&')
                plain += '&';
            ++i;
            if (i < caption.size() && caption[i] != '&')
                plain += caption[i];
            continue;
        }
        plain += caption[i];
    }
    return plain.trimmed();
}

namespace {

struct StandardButtonDef
{
    unsigned flag;
    int id;
    UINT caption;
    QDialogButtonBox::StandardButton standard; // NoButton: an action button of our own
};

// Cancel and Close share IDCANCEL, so either one reaches a dialog's OnCancel through Press.
// Buttons are added in this order, but the button box arranges them by role in the platform's own
// way.
const StandardButtonDef kStandardButtons[] = {
    {Back, ID_WIZBACK, IDS_BUTTON_BACK, QDialogButtonBox::NoButton},
    {Next, ID_WIZNEXT, IDS_BUTTON_NEXT, QDialogButtonBox::NoButton},
    {Finish, ID_WIZFINISH, IDS_BUTTON_FINISH, QDialogButtonBox::NoButton},
    {Ok, IDOK, IDS_BUTTON_OK, QDialogButtonBox::Ok},
    {Cancel, IDCANCEL, IDS_BUTTON_CANCEL, QDialogButtonBox::Cancel},
    {Close, IDCANCEL, IDS_BUTTON_CLOSE, QDialogButtonBox::Close},
    {Apply, ID_APPLY_NOW, IDS_BUTTON_APPLY, QDialogButtonBox::Apply},
    {Help, IDHELP, IDS_BUTTON_HELP, QDialogButtonBox::Help},
};

const char* const kButtonIdProperty = "quorvexStandardButtonId";

} // namespace

QDialogButtonBox* StandardButtons(unsigned which, std::function<void(int)> pressed, QWidget* parent,
                                  const std::vector<std::pair<unsigned, QString>>& relabels)
{
    auto* row = new QDialogButtonBox(parent);
    AddStandardButtons(row, which, std::move(pressed), relabels);
    return row;
}

void AddStandardButtons(QDialogButtonBox* row, unsigned which, std::function<void(int)> pressed,
                        const std::vector<std::pair<unsigned, QString>>& relabels)
{
    for (const StandardButtonDef& def : kStandardButtons) {
        if (!(which & def.flag))
            continue;
        // A row shown makes its first accepting button the default: without a default, OK is an
        // action of its own (not row->button(QDialogButtonBox::Ok)) that Return never presses.
        const bool plainOk = def.flag == Ok && (which & NoDefault);
        QPushButton* button = def.standard != QDialogButtonBox::NoButton && !plainOk
                                  ? row->addButton(def.standard)
                                  : row->addButton(QString(), QDialogButtonBox::ActionRole);
        // A push button inside a dialog can become the default by itself when it has the focus;
        // this takes that away from OK.
        if (plainOk)
            button->setAutoDefault(false);
        QString caption = LoadStringText(def.caption);
        for (const auto& [flag, text] : relabels)
            if (flag == def.flag)
                caption = text;
        button->setText(caption);
        // A screen reader says "Back", not the arrow drawn beside it.
        QString name = PlainCaption(caption);
        name.remove('<');
        name.remove('>');
        button->setAccessibleName(name.trimmed());
        button->setProperty(kButtonIdProperty, def.id);
        // With row as the context, the connection ends with the row; each button's connection
        // holds its own copy of the handler.
        QObject::connect(button, &QPushButton::clicked, row, [pressed, id = def.id] {
            if (pressed)
                pressed(id);
        });
    }
    if (QWidget* ok = StandardButton(row, IDOK); ok && (which & Ok) && !(which & NoDefault))
        static_cast<QPushButton*>(ok)->setDefault(true);
}

QWidget* StandardButton(QDialogButtonBox* row, int id)
{
    if (!row)
        return nullptr;
    // A button added elsewhere has no id property and reads as 0, so 0 is no usable id here.
    for (QAbstractButton* button : row->buttons())
        if (button->property(kButtonIdProperty).toInt() == id)
            return button;
    return nullptr;
}

// --- the built window -----------------------------------------------------------------------------

namespace {

// What Build made for one table row; the entry has the same index as its row.
struct Placed
{
    QWidget* widget = nullptr;
    std::vector<int> group; // a radio group's first button: the ids of the whole group
};

// The table and its widgets, kept as a child of the window's widget so that they go together.
class Form : public QObject
{
public:
    // m_placed takes its size from m_rows, which must stay declared before it; the parameter rows
    // has been moved from by then.
    Form(CWnd* wnd, QWidget* window, Table rows)
        : QObject(window), m_pWnd(wnd), m_pWindow(window), m_rows(std::move(rows)),
          m_placed(m_rows.size())
    {
        // Of finds the form by this name and casts without a check, so no other direct child of
        // the window may use it.
        setObjectName(kObjectName);
    }

    // Searching direct children alone keeps the form of a window nested inside this one from being
    // taken.
    static Form* Of(const CWnd* wnd)
    {
        QWidget* window = wnd ? wnd->GetSafeHwnd() : nullptr;
        return window ? static_cast<Form*>(window->findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly))
                      : nullptr;
    }

    // The window still is this form's: after DestroyWindow its widget waits for deletion alone.
    bool Live() const { return m_pWindow && CWnd::FromHandle(m_pWindow) == m_pWnd; }

    void Build();
    void Exchange(CDataExchange* pDX);
    void ApplyRules();
    const Table& Rows() const { return m_rows; }

    static constexpr const char* kObjectName = "quorvexControlTable";

private:
    struct Item
    {
        QWidget* widget = nullptr; // null: a spacer
        Cell cell;
        bool placedByTable = false;
        Qt::Alignment align;
    };
    // One grid being filled: the window, a group or a panel. nextRow is the first row below what
    // has been placed, and lastRow with nextColumn is the spot for a Beside row. Nothing is laid
    // out until Close, which needs the whole list to find where grid rows end.
    struct Box
    {
        QWidget* widget = nullptr;
        Kind kind = Kind::Panel;
        std::vector<Item> items;
        int nextRow = 0;
        int lastRow = 0;
        int nextColumn = 0;
    };

    QWidget* Make(const Control& row, QWidget* parent);
    void Place(Box& box, const Control& row, QWidget* widget);
    void Close(Box& box);
    void Connect(std::size_t index);
    void Press(int id);

    CWnd* m_pWnd;
    QPointer<QWidget> m_pWindow;
    Table m_rows;
    std::vector<Placed> m_placed;
};

// The kinds that take a name and access key from a label just before them; check boxes, radio
// buttons and push buttons carry their own caption.
bool IsInput(Kind kind)
{
    switch (kind) {
    case Kind::Edit:
    case Kind::Password:
    case Kind::MultiLine:
    case Kind::Combo:
    case Kind::List:
    case Kind::Spin:
    case Kind::Slider:
    case Kind::Custom:
        return true;
    default:
        return false;
    }
}

// Makes the widget of one row with its contents but no bound value. Null means a spacer to Place
// and Close, as for Stretch and for a Custom row that makes nothing.
QWidget* Form::Make(const Control& row, QWidget* parent)
{
    switch (row.kind) {
    case Kind::Label:
        return new QLabel(row.caption, parent);
    case Kind::Note: {
        auto* label = new QLabel(row.caption, parent);
        label->setWordWrap(true);
        return label;
    }
    case Kind::Edit:
        return new QLineEdit(parent);
    case Kind::Password: {
        auto* edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    case Kind::MultiLine: {
        auto* edit = new QPlainTextEdit(parent);
        // Tab moves to the next control and is not typed into the text.
        edit->setTabChangesFocus(true);
        return edit;
    }
    case Kind::Check:
        return new QCheckBox(row.caption, parent);
    case Kind::Radio:
        return new QRadioButton(row.caption, parent);
    case Kind::Button:
        return new QPushButton(row.caption, parent);
    case Kind::Combo: {
        auto* combo = new QComboBox(parent);
        combo->addItems(row.items);
        return combo;
    }
    case Kind::List: {
        auto* list = new QListWidget(parent);
        list->addItems(row.items);
        return list;
    }
    case Kind::Spin: {
        auto* spin = new QSpinBox(parent);
        spin->setRange(row.low, row.high);
        return spin;
    }
    case Kind::Slider: {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setRange(row.low, row.high);
        return slider;
    }
    case Kind::Custom:
        return row.make ? row.make(parent) : nullptr;
    case Kind::Group:
        return new QGroupBox(row.caption, parent);
    case Kind::Panel:
        return new QWidget(parent);
    case Kind::Buttons:
        return StandardButtons(row.buttons, [this](int id) { Press(id); }, parent, row.relabels);
    case Kind::End:
    case Kind::Stretch:
        return nullptr;
    }
    return nullptr;
}

// OK and Cancel call the dialog directly; other ids, and those of a window that is no CDialog, go
// out as WM_COMMAND. These calls may end the window, so nothing here touches the form after them.
void Form::Press(int id)
{
    if (!Live())
        return;
    auto* dialog = dynamic_cast<CDialog*>(m_pWnd);
    if (dialog && id == IDOK)
        dialog->OnOK();
    else if (dialog && id == IDCANCEL)
        dialog->OnCancel();
    else
        m_pWnd->SendMessage(WM_COMMAND, WPARAM(id), 0);
}

// Chooses the cell. A label in an empty box gets row 0, column 0 and leaves nextRow and nextColumn
// at 1; an edit marked Beside then gets row 0, column 1, and the next plain row starts at row 1.
// Beside on the first item of a box starts a row as usual.
void Form::Place(Box& box, const Control& row, QWidget* widget)
{
    Item item{widget, row.cell, row.cell.row < 0, row.align};
    if (item.placedByTable) {
        if (row.cell.beside && !box.items.empty()) {
            item.cell.row = box.lastRow;
            item.cell.column = box.nextColumn;
        } else {
            item.cell.row = box.nextRow;
            item.cell.column = 0;
        }
    }
    box.lastRow = item.cell.row;
    // The maximum keeps a row placed by hand higher up from pulling later rows over cells in use.
    box.nextRow = std::max(box.nextRow, item.cell.row + item.cell.rowSpan);
    box.nextColumn = item.cell.column + std::max(1, item.cell.columnSpan);
    box.items.push_back(item);
}

void Form::Close(Box& box)
{
    auto* grid = new QGridLayout(box.widget);
    // A nested panel gets no margins, so its controls line up with those around it; the window and
    // group boxes keep theirs.
    if (box.kind == Kind::Panel && box.widget != m_pWindow)
        grid->setContentsMargins(0, 0, 0, 0);
    // A row placed by the table that ends its grid row reaches to the right edge.
    std::map<int, Item*> lastOfRow;
    // The pointers stay good because the list does not grow during Close. With equal columns the
    // later item counts as the last.
    for (Item& item : box.items) {
        Item*& last = lastOfRow[item.cell.row];
        if (!last || item.cell.column >= last->cell.column)
            last = &item;
    }
    // In QGridLayout a span of -1 reaches the last column: a note alone on its row stretches under
    // a label and edit pair, while a cell set with At or a wider Span keeps its size.
    for (auto& [row, item] : lastOfRow)
        if (item->placedByTable && item->cell.columnSpan == 1)
            item->cell.columnSpan = -1;
    for (const Item& item : box.items) {
        const Cell& c = item.cell;
        if (item.widget) {
            grid->addWidget(item.widget, c.row, c.column, c.rowSpan, c.columnSpan, item.align);
        } else if (c.beside) {
            // Beside the row before: the spare width, which keeps the controls before it together.
            grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), c.row,
                          c.column, c.rowSpan, c.columnSpan);
            grid->setColumnStretch(c.column, 1);
        } else {
            grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), c.row,
                          c.column, c.rowSpan, c.columnSpan);
            grid->setRowStretch(c.row, 1);
        }
    }
}

// Walks the rows once with a stack of open boxes, the window at the bottom; Group and Panel push a
// box, End lays it out and pops it. Carried from row to row are the label waiting for its input
// and the radio group being filled.
void Form::Build()
{
    std::vector<Box> boxes;
    boxes.push_back({m_pWindow, Kind::Panel, {}});
    QLabel* pendingLabel = nullptr;
    QString pendingName;
    std::size_t groupLeader = 0;
    QButtonGroup* radioGroup = nullptr;
    bool groupBoxChanged = true;

    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Control& row = m_rows[i];
        if (row.kind == Kind::End) {
            // The window's own box stays until after the loop, so a stray End is reported and
            // ignored.
            if (boxes.size() > 1) {
                // Leaving a group box ends the current radio group; leaving a panel does not, so
                // radio buttons on both sides of a panel's end can share one.
                if (boxes.back().kind == Kind::Group)
                    groupBoxChanged = true;
                Close(boxes.back());
                boxes.pop_back();
            } else {
                qWarning() << "dialog kit: an End without a box, row" << i;
            }
            pendingLabel = nullptr;
            continue;
        }
        QWidget* widget = Make(row, boxes.back().widget);
        m_placed[i].widget = widget;
        Place(boxes.back(), row, widget);
        if (!widget) {
            pendingLabel = nullptr;
            continue;
        }
        if (row.id)
            m_pWnd->SetDlgItem(row.id, widget);
        // Standard buttons become dialog items under their command ids, so GetDlgItem(IDOK) finds
        // OK.
        if (row.kind == Kind::Buttons)
            for (QAbstractButton* button : static_cast<QDialogButtonBox*>(widget)->buttons())
                m_pWnd->SetDlgItem(button->property(kButtonIdProperty).toInt(), button);

        QString name = row.name;
        if (name.isEmpty() && row.kind != Kind::Buttons && row.kind != Kind::Panel)
            name = PlainCaption(row.caption);
        // The buddy lets the label's access key move the focus here. An input without a name of
        // its own takes the label's: "&Name:" gives "Name:".
        if (IsInput(row.kind) && pendingLabel) {
            pendingLabel->setBuddy(widget);
            if (name.isEmpty())
                name = pendingName;
        }
        if (!name.isEmpty())
            widget->setAccessibleName(name);
        else if (row.kind != Kind::Buttons && row.kind != Kind::Panel && row.kind != Kind::Group)
            qWarning() << "dialog kit: control" << row.id << "has no accessible name"; // frames need none
        // A label serves just the row after it; another row between them cuts the link.
        pendingLabel = row.kind == Kind::Label ? static_cast<QLabel*>(widget) : nullptr;
        pendingName = name;

        if (row.kind == Kind::Radio) {
            if (!radioGroup || row.newGroup || groupBoxChanged) {
                // The group belongs to the form, and its first button's entry collects the ids in
                // table order for DDX_Radio: three buttons make the indexes 0, 1 and 2.
                radioGroup = new QButtonGroup(this);
                groupLeader = i;
            }
            radioGroup->addButton(static_cast<QRadioButton*>(widget));
            m_placed[groupLeader].group.push_back(row.id);
            groupBoxChanged = false;
        }
        if (row.kind == Kind::Group)
            groupBoxChanged = true;

        if (!row.tip.isEmpty())
            widget->setToolTip(row.tip);
        if (row.minWidth > 0)
            widget->setMinimumWidth(row.minWidth);
        if (row.maxWidth > 0)
            widget->setMaximumWidth(row.maxWidth);
        if (row.hidden)
            widget->hide();
        // Runs before Connect, so changes made by setup do not start the row's action.
        if (row.setup)
            row.setup(widget);
        Connect(i);
        if (row.kind == Kind::Group || row.kind == Kind::Panel)
            boxes.push_back({widget, row.kind, {}});
    }
    if (boxes.size() > 1)
        qWarning() << "dialog kit:" << boxes.size() - 1 << "box(es) without an End";
    while (!boxes.empty()) {
        Close(boxes.back());
        boxes.pop_back();
    }
}

// A user's click or change runs the row's action, then the rules.
void Form::Connect(std::size_t index)
{
    QWidget* widget = m_placed[index].widget;
    auto changed = [this, index, widget](bool byUser = true) {
        if (!byUser || !Live())
            return;
        if (const auto& action = m_rows[index].action)
            action();
        // The action may have destroyed the window, so Live is asked again before the rules touch
        // widgets.
        if (Live())
            ApplyRules();
    };
    // For signals that also fire when code sets the value, as a load does, having the focus is
    // taken as the sign of a user's change. Signals such as textEdited and activated come from the
    // user alone and need no such test.
    auto focused = [widget] { return widget->hasFocus(); };
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QObject::connect(button, &QAbstractButton::clicked, this, [changed] { changed(); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QObject::connect(edit, &QLineEdit::textEdited, this, [changed] { changed(); });
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        QObject::connect(text, &QPlainTextEdit::textChanged, this, [=] { changed(focused()); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QObject::connect(combo, &QComboBox::activated, this, [changed] { changed(); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        QObject::connect(spin, &QSpinBox::valueChanged, this, [=] { changed(focused()); });
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        QObject::connect(slider, &QAbstractSlider::valueChanged, this,
                         [=] { changed(focused() || slider->isSliderDown()); });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QObject::connect(list, &QListWidget::currentRowChanged, this, [=] { changed(focused()); });
    }
}

void Form::Exchange(CDataExchange* pDX)
{
    // Rows before the one that failed have already stored their values; those after it are left
    // alone.
    for (std::size_t i = 0; i < m_rows.size() && !pDX->m_bFailed; ++i) {
        const Control& row = m_rows[i];
        if (!row.bind)
            continue;
        const std::vector<int>& group = m_placed[i].group;
        if (group.empty())
            row.bind(pDX, row.id, std::span<const int>(&row.id, 1));
        else
            row.bind(pDX, row.id, group);
    }
}

// Asks the rules anew in table order; a control without a rule keeps the state it has, such as the
// one Hidden gave it.
void Form::ApplyRules()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        QWidget* widget = m_placed[i].widget;
        if (!widget)
            continue;
        if (m_rows[i].enableWhen)
            widget->setEnabled(m_rows[i].enableWhen());
        if (m_rows[i].showWhen)
            widget->setVisible(m_rows[i].showWhen());
    }
}

} // namespace

void Build(CWnd* wnd, Table rows)
{
    QWidget* window = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (!window) {
        qWarning() << "dialog kit: the window has no widget yet";
        return;
    }
    // One table per window: the old form carries the same name, and Of could still find it.
    if (Form* old = Form::Of(wnd))
        delete old;
    auto* form = new Form(wnd, window, std::move(rows));
    form->Build();
}

void ExchangeRows(CWnd* wnd, CDataExchange* pDX)
{
    if (Form* form = Form::Of(wnd))
        form->Exchange(pDX);
}

void ApplyRules(CWnd* wnd)
{
    if (Form* form = Form::Of(wnd))
        form->ApplyRules();
}

const Table* TableOf(const CWnd* wnd)
{
    const Form* form = Form::Of(wnd);
    // Points into the form, so it is good until the window's widget goes or Build runs again.
    return form ? &form->Rows() : nullptr;
}

bool Ticked(const CWnd* wnd, int id)
{
    // Reads the control and not the bound field, so a rule sees a click at once, before a save. A
    // missing control counts as unticked, an indeterminate check box as ticked.
    auto* button = qobject_cast<QAbstractButton*>(wnd ? wnd->GetDlgItem(id) : nullptr);
    return button && button->isChecked();
}

} // namespace kit
