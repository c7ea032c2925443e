#pragma once
// The dialog kit: every dialog and property page is built from one control table.
//
// A row of the table is one control: its id (a named constant of the folder's Ids.h, 0 for a
// label nobody looks up), its kind, its caption with the mnemonic mark, where it sits (the group
// box it is in, its cell in that box's grid), and what the program does with it: the member its
// value is exchanged with, what a click or change runs, and when it is enabled or shown. kit::Build
// makes the widgets in table order (which is the tab order), gives each its id (SetDlgItem) and an
// accessible name (the caption without its mnemonic mark, or the label just before it), lays them
// out and keeps the table with the window. From then on UpdateData exchanges every bound row
// through the DDX functions before it calls the window's own DoDataExchange, and afterwards sets
// every control's enabling and visibility by its rule; a user's click or change of a control runs
// the row's action and applies the rules again.
//
// Placing. A box (kit::Group, or kit::Panel without a frame) holds the rows after it up to its
// kit::End; the window itself is the outermost box. Each box lays its rows on a grid: a row starts
// a grid row of its own, .Beside() puts it to the right of the row before, and the last control of
// a grid row reaches to the box's right edge; .At(row, column, ...) places it in a given cell
// instead. kit::Stretch() is an empty grid row that takes the spare height; beside a row it is an
// empty cell that takes the spare width (controls packed to the left). kit::Buttons() is the
// standard button row with the program's captions.
//
// Radio buttons that follow each other in the table are one group (exclusive, exchanged as the
// index of the ticked one in table order by the binding on the group's first button) until a radio
// row says .NewGroup(). A label followed by an input control is that control's buddy: its mnemonic
// focuses the control, and the control takes the label's text as its accessible name.
//
// A dialog written with the kit (Ids.h: IDC_NAME, IDC_UPPER, IDC_SIZE; members m_strName,
// m_bUpper, m_nSize):
//
//     BOOL CDlgName::OnInitDialog()
//     {
//         GetSafeHwnd()->setWindowTitle("Name");
//         kit::Build(this, {
//             kit::Label("&Name:"),
//             kit::Edit(IDC_NAME).Beside().Bind(kit::Text(m_strName)),
//             kit::Check(IDC_UPPER, "&Upper case").Bind(kit::Checked(m_bUpper))
//                 .Action([this] { UpdateData(TRUE); }),
//             kit::Label("&Size:"),
//             kit::Spin(IDC_SIZE, 1, 72).Beside().Bind(kit::Position(m_nSize))
//                 .EnableWhen([this] { return m_bUpper != 0; }),
//             kit::Buttons(kit::Ok | kit::Cancel),
//         });
//         return CDialog::OnInitDialog();
//     }
//
// A binding takes the member itself, or a function giving a pointer to it at the moment of the
// exchange (null skips the row): a page bound to an object that may change uses kit::Of.

#include "platform/base/WinTypes.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class CDataExchange;
class CWnd;
class QDialogButtonBox;
class QWidget;

// Ids of the standard buttons beyond IDOK and IDCANCEL; a press of one sends WM_COMMAND with it.
constexpr int IDHELP = 9;
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;

// Captions of the standard buttons (string table).
constexpr UINT IDS_BUTTON_OK = 0xF1C0;
constexpr UINT IDS_BUTTON_CANCEL = 0xF1C1;
constexpr UINT IDS_BUTTON_APPLY = 0xF1C2;
constexpr UINT IDS_BUTTON_HELP = 0xF1C3;
constexpr UINT IDS_BUTTON_CLOSE = 0xF1C4;
constexpr UINT IDS_BUTTON_BACK = 0xF1C5;
constexpr UINT IDS_BUTTON_NEXT = 0xF1C6;
constexpr UINT IDS_BUTTON_FINISH = 0xF1C7;

namespace kit {

enum class Kind
{
    Label,     // QLabel
    Note,      // QLabel that wraps its words
    Edit,      // QLineEdit
    Password,  // QLineEdit showing bullets
    MultiLine, // QPlainTextEdit
    Check,     // QCheckBox
    Radio,     // QRadioButton
    Button,    // QPushButton
    Combo,     // QComboBox
    List,      // QListWidget
    Spin,      // QSpinBox
    Slider,    // QSlider, horizontal
    Custom,    // a widget of the row's own making
    Group,     // QGroupBox holding the rows up to its End
    Panel,     // QWidget holding the rows up to its End, without frame or margins
    End,       // closes the box opened last
    Stretch,   // an empty grid row taking the spare height
    Buttons,   // the standard button row
};

// The standard buttons, in the order they stand in a row.
enum : unsigned
{
    Ok = 1,
    Cancel = 2,
    Apply = 4,
    Help = 8,
    Close = 16, // the Cancel role with the caption "Close"
    Back = 32,
    Next = 64,
    Finish = 128,
    NoDefault = 0x100, // Return does not press OK (a dialog whose edit takes new lines or ends typing)
};

// Exchanges the row's control (nIDC; for a radio group, ids holds every button of the group in
// table order) with its field.
using Binding = std::function<void(CDataExchange* pDX, int nIDC, std::span<const int> ids)>;

// Where a field is at the moment of an exchange; null skips the exchange.
template <class T>
using Place = std::function<T*()>;

struct Cell
{
    int row = -1; // -1: placed by the table (a grid row of its own, or .Beside())
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1; // -1: to the right edge
    bool beside = false;
};

struct Control
{
    Kind kind = Kind::Label;
    int id = 0;
    QString caption; // shown, with its mnemonic mark; an input control's accessible name
    QString name;    // the accessible name where it is not the caption's
    QString tip;
    Cell cell;
    Qt::Alignment align;
    int minWidth = 0;
    int maxWidth = 0;
    QStringList items; // a combo box's or list's entries
    int low = 0;       // a spin box's or slider's range
    int high = 0;
    bool hidden = false;   // made hidden (a rule may show it)
    bool newGroup = false; // a radio button starting a group of its own
    unsigned buttons = 0;  // Kind::Buttons: which
    std::vector<std::pair<unsigned, QString>> relabels; // Kind::Buttons: a button's own caption
    std::function<QWidget*(QWidget* parent)> make; // Kind::Custom
    std::function<void(QWidget*)> setup;           // runs once the widget is made
    Binding bind;
    std::function<void()> action;
    std::function<bool()> enableWhen;
    std::function<bool()> showWhen;

    Control& At(int row, int column, int rowSpan = 1, int columnSpan = 1);
    // To the right of the row before, on its grid row.
    Control& Beside();
    Control& Span(int columns);
    Control& Align(Qt::Alignment alignment);
    Control& Width(int minimum);
    Control& MaxWidth(int maximum);
    Control& Name(const QString& accessibleName);
    Control& Tip(const QString& text);
    Control& Items(const QStringList& entries);
    Control& Range(int minimum, int maximum);
    Control& Hidden();
    Control& NewGroup();
    // Kind::Buttons: the button (kit::Ok...) says this caption instead of its standard one (a
    // dialog whose OK is "Capture", a question answered "Yes" or "No"); its id and role stay.
    Control& Relabel(unsigned button, const QString& caption);
    Control& Bind(Binding binding);
    // Runs when the user clicks the control or changes its value (typing, picking an entry,
    // moving a slider or spin box that has the focus).
    Control& Action(std::function<void()> run);
    Control& EnableWhen(std::function<bool()> rule);
    Control& ShowWhen(std::function<bool()> rule);
    // Runs on the new widget, cast to the type the function takes (skipped for another type).
    template <class F>
    Control& Setup(F&& run);
};

using Table = std::vector<Control>;

// Kinds.
Control Label(const QString& caption);
Control Label(int id, const QString& caption);
Control Note(const QString& text);
Control Note(int id, const QString& text);
Control Edit(int id, const QString& name = {});
Control Password(int id, const QString& name = {});
Control MultiLine(int id, const QString& name = {});
Control Check(int id, const QString& caption);
Control Radio(int id, const QString& caption);
Control Button(int id, const QString& caption);
Control Combo(int id, const QStringList& items = {}, const QString& name = {});
Control List(int id, const QString& name = {});
Control Spin(int id, int minimum, int maximum, const QString& name = {});
Control Slider(int id, int minimum, int maximum, const QString& name = {});
Control Custom(int id, std::function<QWidget*(QWidget* parent)> make, const QString& name = {});
template <class W>
Control Custom(int id, const QString& name = {})
{
    return Custom(id, [](QWidget* parent) -> QWidget* { return new W(parent); }, name);
}
Control Group(const QString& caption);
Control Group(int id, const QString& caption);
Control Panel(int id = 0);
Control End();
Control Stretch();
Control Buttons(unsigned which);

// Bindings, each through the DDX function of its name.
Binding Text(Place<QString> field, int maxChars = 0); // DDX_Text (+ DDV_MaxChars)
Binding Text(QString& field, int maxChars = 0);
Binding Number(Place<int> field);                     // DDX_Text
Binding Number(int& field);
Binding Number(Place<int> field, int minimum, int maximum); // DDX_Text + DDV_MinMaxInt
Binding Number(int& field, int minimum, int maximum);
Binding Number(Place<UINT> field, UINT minimum, UINT maximum); // DDX_Text + DDV_MinMaxUInt
Binding Number(UINT& field, UINT minimum, UINT maximum);
Binding Number(Place<double> field, double minimum, double maximum); // + DDV_MinMaxDouble
Binding Number(double& field, double minimum, double maximum);
Binding Checked(Place<int> field);  // DDX_Check
Binding Checked(int& field);
Binding Index(Place<int> field);    // DDX_CBIndex
Binding Index(int& field);
Binding Position(Place<int> field); // DDX_Slider
Binding Position(int& field);
Binding Choice(Place<int> field);   // DDX_Radio over the group
Binding Choice(int& field);
Binding Exchange(std::function<void(CDataExchange* pDX, int nIDC)> exchange);

// Fields of an object found anew at each exchange (a page bound to whichever output or filter is
// current): kit::Of<CFTPOptions> o([this] { return Options(); }); ... kit::Text(o(&CFTPOptions::m_strHostname)).
template <class T>
class Of
{
public:
    explicit Of(std::function<T*()> source) : m_source(std::move(source)) {}
    template <class M>
    Place<M> operator()(M T::*member) const
    {
        return [source = m_source, member]() -> M* {
            T* object = source();
            return object ? &(object->*member) : nullptr;
        };
    }

private:
    std::function<T*()> m_source;
};

// Builds the table into the window's widget, which must have no layout yet. The window keeps the
// table for as long as its widget lives.
void Build(CWnd* wnd, Table rows);
// Runs the bound rows of the window's table (nothing without a table); UpdateData calls it.
void ExchangeRows(CWnd* wnd, CDataExchange* pDX);
// Enables and shows every control of the window's table by its rules; UpdateData calls it.
void ApplyRules(CWnd* wnd);
// The window's table; null for a window not built with the kit.
const Table* TableOf(const CWnd* wnd);

// The caption as a screen reader says it: the mnemonic mark gone ("&&" stays one "&"), outer spaces
// trimmed.
QString PlainCaption(const QString& caption);
// Whether the check box or radio button of the id is ticked.
bool Ticked(const CWnd* wnd, int id);

// The standard button row alone, for windows that are no dialog (a property sheet): pressed gets
// the id of the button (IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP, ID_WIZBACK...). Buttons are the
// QDialogButtonBox's standard ones where Qt has one (Ok, Cancel, Apply, Help, Close).
// relabels give a button its own caption (see Control::Relabel).
QDialogButtonBox* StandardButtons(unsigned which, std::function<void(int id)> pressed,
                                  QWidget* parent = nullptr,
                                  const std::vector<std::pair<unsigned, QString>>& relabels = {});
// Adds standard buttons to a row made before (a wizard's Back, Next and Finish beside the
// property sheet's Cancel).
void AddStandardButtons(QDialogButtonBox* row, unsigned which, std::function<void(int id)> pressed,
                        const std::vector<std::pair<unsigned, QString>>& relabels = {});
// The button of the id in a row made by the kit; null when it has none.
QWidget* StandardButton(QDialogButtonBox* row, int id);

namespace detail {

template <class F>
struct FirstArgument : FirstArgument<decltype(&F::operator())>
{
};
template <class C, class R, class A>
struct FirstArgument<R (C::*)(A) const>
{
    using type = A;
};
template <class C, class R, class A>
struct FirstArgument<R (C::*)(A)>
{
    using type = A;
};

} // namespace detail

template <class F>
Control& Control::Setup(F&& run)
{
    using Widget = std::remove_pointer_t<typename detail::FirstArgument<std::decay_t<F>>::type>;
    setup = [run = std::forward<F>(run)](QWidget* widget) mutable {
        if (auto* typed = dynamic_cast<Widget*>(widget))
            run(typed);
    };
    return *this;
}

} // namespace kit
