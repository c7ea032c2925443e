/*
 * Runs the editor's formatting dialogs on top of one pair of helpers that exchange and check twips
 * fields. Each dialog describes its controls in OnInitDialog, and the measurement fields of the
 * paragraph and page dialogs are bound by reference to members. The paragraph and tab dialogs take
 * a PARAFORMAT2, turn it into plain members for editing, and rebuild its mask on OK so that it
 * names just what should be applied. kNoTwips travels through all the measurement code as the
 * value of an empty field.
 */
#include "richtext/FormatDialogs.h"

#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/framework/Prompts.h"
#include "richtext/EditorOptions.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int IDD_PARAGRAPH = 226;
constexpr int IDD_TABS = 233;
constexpr int IDD_DATE = 253;
constexpr int IDD_PAGE_SETUP = 150;
constexpr int IDC_LEFT = 1000;
constexpr int IDC_RIGHT = 1001;
constexpr int IDC_FIRST = 1002;
constexpr int IDC_ALIGNMENT = 122;
constexpr int IDC_ALIGNMENT_LABEL = 1017;
constexpr int IDC_INDENTS = 1022;
constexpr int IDC_TAB_SET = 1005;
constexpr int IDC_TAB_CLEAR = 1006;
constexpr int IDC_TAB_CLEAR_ALL = 1007;
constexpr int IDC_TAB_POSITION = 1010;
constexpr int IDC_DATE_LIST = 1018;
// The margin fields reuse 1005 to 1007 from the tab buttons. The two sets belong to different
// dialogs, so a lookup within one dialog finds the right control.
constexpr int IDC_MARGIN_TOP = 1016;
constexpr int IDC_MARGIN_RIGHT = 1007;
constexpr int IDC_MARGIN_LEFT = 1006;
constexpr int IDC_MARGIN_BOTTOM = 1005;
constexpr int kMaxIndent = 31680; // 22 inches
constexpr int kMaxChars = 63;

// A field bound to a twips value, checked against the range.
kit::Binding twips(int& value, int minimum, int maximum)
{
    // The binding keeps a reference to the value, so the bound member must live as long as the
    // controls do. The range check is skipped after a failed read because value then still holds
    // its earlier content.
    return kit::Exchange([&value, minimum, maximum](CDataExchange* pDX, int id) {
        ExchangeTwips(pDX, id, value);
        if (!pDX->m_bFailed)
            ValidateTwips(pDX, value, minimum, maximum);
    });
}

} // namespace

// Works in both directions, chosen by m_bSaveAndValidate. When showing, kNoTwips leaves the field
// untouched. When reading, a blank field gives kNoTwips and counts as success, while a bad text
// leaves value as it was. Callers must test m_bFailed before using the result.
void ExchangeTwips(CDataExchange* pDX, int nIDC, int& value)
{
    QString text;
    if (!pDX->m_bSaveAndValidate) {
        if (value != kNoTwips) {
            text = FormatMeasurement(value, 2);
            DDX_Text(pDX, nIDC, text);
        }
        return;
    }
    DDX_Text(pDX, nIDC, text);
    text = text.left(kMaxChars);
    if (text.trimmed().isEmpty()) {
        value = kNoTwips;
        return;
    }
    int parsed = 0;
    if (!ParseMeasurement(text, parsed)) {
        AfxMessageBox(QStringLiteral("This is not a valid measurement."), MB_ICONINFORMATION);
        pDX->PrepareCtrl(nIDC);
        pDX->Fail();
        return;
    }
    // The value is what the field shows: printed with two decimals and read again.
    ParseMeasurement(FormatMeasurement(parsed, 2), parsed);
    // With 1440 twips to the unit, a typed length of 1000 twips shows as 0.69, reads back as 993.6
    // and is stored as 994.
    value = parsed;
}

// Both limits are allowed values. An empty field passes, since kNoTwips would otherwise lie above
// any maximum used here. The limits in the message are printed in the current unit.
void ValidateTwips(CDataExchange* pDX, int value, int minimum, int maximum)
{
    if (!pDX->m_bSaveAndValidate || value == kNoTwips || (value >= minimum && value <= maximum))
        return;
    AfxMessageBox(QStringLiteral("The measurement must be between %1 and %2.")
                      .arg(FormatMeasurement(minimum, 2), FormatMeasurement(maximum, 2)),
                  MB_ICONEXCLAMATION);
    pDX->Fail();
}

// --- paragraph -----------------------------------------------------------------------------------

CFormatParaDlg::CFormatParaDlg(const PARAFORMAT2& pf, int nWordWrap, CWnd* pParent)
    : CDlgSkin(IDD_PARAGRAPH, pParent)
    , m_pf(pf)
    , m_nWordWrap(nWordWrap)
{
    // The numbers follow the order of the combo's entries: Left, Right, Center. An alignment other
    // than centre or right counts as left, and without the mask bit the index stays at -1.
    if (pf.dwMask & PFM_ALIGNMENT)
        m_nAlignment = pf.wAlignment == PFA_CENTER ? 2 : pf.wAlignment == PFA_RIGHT ? 1 : 0;
}

// PARAFORMAT2 stores the first line's indent and the offset of the later lines from it, while the
// dialog shows the left indent and the first line relative to that. A start of 0 with an offset of
// 360 therefore shows as left 360 and first line -360.
BOOL CFormatParaDlg::OnInitDialog()
{
    m_nRight = (m_pf.dwMask & PFM_RIGHTINDENT) ? int(m_pf.dxRightIndent) : kNoTwips;
    if (m_pf.dwMask & PFM_OFFSET) {
        m_nFirst = -int(m_pf.dxOffset);
        // The left indent is the sum of two stored values, so it is known only when the mask has
        // both.
        m_nLeft = (m_pf.dwMask & PFM_STARTINDENT) ? int(m_pf.dxStartIndent + m_pf.dxOffset) : kNoTwips;
    } else {
        m_nFirst = m_nLeft = kNoTwips;
    }
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Paragraph"));
    // Alignment can be changed only while some form of word wrap is on.
    const auto wraps = [this] { return m_nWordWrap != 0; };
    kit::Build(this, {
        kit::Group(IDC_INDENTS, "Indentation"),
            kit::Label("&Left:"), kit::Edit(IDC_LEFT).Beside().Width(120).Bind(twips(m_nLeft, -kMaxIndent, kMaxIndent)),
            kit::Label("&Right:"), kit::Edit(IDC_RIGHT).Beside().Bind(twips(m_nRight, -kMaxIndent, kMaxIndent)),
            kit::Label("&First line:"), kit::Edit(IDC_FIRST).Beside().Bind(twips(m_nFirst, -kMaxIndent, kMaxIndent)),
        kit::End(),
        kit::Label(IDC_ALIGNMENT_LABEL, "&Alignment:").EnableWhen(wraps),
        kit::Combo(IDC_ALIGNMENT, {"Left", "Right", "Center"}).Beside().Bind(kit::Index(m_nAlignment)).EnableWhen(wraps),
        kit::Stretch(),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDlgSkin::OnInitDialog();
}

// The mask is rebuilt from zero, so a field left empty or a mixed alignment stays out of it and
// the paragraphs keep what they have. UpdateData comes first because it fills the members from the
// controls and stops here on a bad field.
void CFormatParaDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_pf.dwMask = 0;
    if (m_nAlignment >= 0) {
        m_pf.dwMask |= PFM_ALIGNMENT;
        m_pf.wAlignment = m_nAlignment == 0 ? PFA_LEFT : m_nAlignment == 1 ? PFA_RIGHT : PFA_CENTER;
    }
    if (m_nRight != kNoTwips) {
        m_pf.dwMask |= PFM_RIGHTINDENT;
        m_pf.dxRightIndent = m_nRight;
    }
    if (m_nFirst != kNoTwips) {
        m_pf.dwMask |= PFM_OFFSET;
        m_pf.dxOffset = -m_nFirst;
        // The reverse of the sum in OnInitDialog: left 360 and first line -360 give a start of 0.
        // It needs both values.
        if (m_nLeft != kNoTwips) {
            m_pf.dwMask |= PFM_STARTINDENT;
            m_pf.dxStartIndent = m_nLeft + m_nFirst;
        }
    }
    EndDialog(IDOK);
}

// --- tabs ------------------------------------------------------------------------------------------

CFormatTabDlg::CFormatTabDlg(const PARAFORMAT2& pf, CWnd* pParent) : CDlgSkin(IDD_TABS, pParent), m_pf(pf)
{
    // The low 24 bits of a tab entry are its position; the mask drops the alignment and leader
    // bits above them. The count is capped so that the loop stays within the array.
    if (pf.dwMask & PFM_TABSTOPS)
        for (int i = 0; i < std::min<int>(pf.cTabCount, MAX_TAB_STOPS); ++i)
            m_tabs.append(int(pf.rgxTabs[size_t(i)] & 0xFFFFFF));
    std::sort(m_tabs.begin(), m_tabs.end());
}

BOOL CFormatTabDlg::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Tabs"));
    kit::Build(this, {
        kit::Label("&Tab stop position:"),
        kit::Combo(IDC_TAB_POSITION).Width(160).Setup([this](QComboBox* box) {
            box->setEditable(true);
            // Without this, Return in the edit field would add the text as an item, and the list
            // must show only what m_tabs holds.
            box->setInsertPolicy(QComboBox::NoInsert);
            QObject::connect(box, &QComboBox::editTextChanged, box, [this] { updateButtons(); });
        }),
        kit::Button(IDC_TAB_SET, "&Set").Action([this] {
            set();
            afterButton();
        }),
        kit::Button(IDC_TAB_CLEAR, "Cl&ear").Beside().Action([this] {
            clear();
            afterButton();
        }),
        kit::Button(IDC_TAB_CLEAR_ALL, "Clear A&ll").Beside().Action([this] {
            clearAll();
            afterButton();
        }),
        kit::Stretch(),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    const BOOL result = CDlgSkin::OnInitDialog();
    // The list can be filled only once its control exists. The buttons are then updated
    // explicitly, because the text signal does not fire when the text stays empty, though the
    // state of Clear All depends on m_tabs.
    fillList();
    updateButtons();
    return result;
}

// Rebuilds the list from m_tabs and keeps the typed text. Adding the first item to an empty combo
// box selects it and changes the edit text, so the selection is removed and the text put back at
// the end.
void CFormatTabDlg::fillList()
{
    auto* box = static_cast<QComboBox*>(GetDlgItem(IDC_TAB_POSITION));
    const QString typed = box->currentText();
    box->clear();
    for (int tab : m_tabs)
        box->addItem(FormatMeasurement(tab, 2));
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

// Runs the same read and range check as a bound field, but for this control alone and at the
// moment a button needs it. Positions run from 0 to kMaxIndent, so a negative one is refused. An
// empty field returns TRUE, and callers must test for kNoTwips as well.
BOOL CFormatTabDlg::typedPosition(int& value)
{
    CDataExchange dx(this, TRUE);
    ExchangeTwips(&dx, IDC_TAB_POSITION, value);
    if (!dx.m_bFailed)
        ValidateTwips(&dx, value, 0, kMaxIndent);
    return !dx.m_bFailed;
}

BOOL CFormatTabDlg::set()
{
    int value = kNoTwips;
    if (!typedPosition(value) || value == kNoTwips)
        return FALSE;
    // The count is tested before the search for a duplicate. This limit and the cap in the
    // constructor keep m_tabs within the array that OnOK fills.
    if (m_tabs.size() >= MAX_TAB_STOPS) {
        AfxMessageBox(QStringLiteral("There are too many tab stops set in this paragraph."), MB_OK);
        if (QLineEdit* edit = static_cast<QComboBox*>(GetDlgItem(IDC_TAB_POSITION))->lineEdit())
            edit->del();
        return FALSE;
    }
    // A position already present is left alone and still counts as set.
    if (!m_tabs.contains(value)) {
        m_tabs.append(value);
        std::sort(m_tabs.begin(), m_tabs.end());
    }
    fillList();
    return TRUE;
}

void CFormatTabDlg::clear()
{
    int value = kNoTwips;
    if (typedPosition(value) && value != kNoTwips)
        m_tabs.removeAll(value);
    fillList();
}

void CFormatTabDlg::clearAll()
{
    m_tabs.clear();
    fillList();
}

void CFormatTabDlg::updateButtons()
{
    // Set and Clear follow the typed text, whereas Clear All follows the stored tabs.
    auto* box = static_cast<QComboBox*>(GetDlgItem(IDC_TAB_POSITION));
    const bool typed = !box->currentText().trimmed().isEmpty();
    GetDlgItem(IDC_TAB_CLEAR_ALL)->setEnabled(!m_tabs.isEmpty());
    GetDlgItem(IDC_TAB_SET)->setEnabled(typed);
    GetDlgItem(IDC_TAB_CLEAR)->setEnabled(typed);
    // Return sets the typed tab; with nothing typed it is OK.
    auto* setButton = static_cast<QPushButton*>(GetDlgItem(IDC_TAB_SET));
    auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK));
    setButton->setDefault(typed);
    if (ok)
        ok->setDefault(!typed);
}

void CFormatTabDlg::afterButton()
{
    updateButtons();
    auto* box = static_cast<QComboBox*>(GetDlgItem(IDC_TAB_POSITION));
    // Focus returns to the field with its text selected, so the next position typed replaces the
    // last one.
    box->setFocus();
    if (box->lineEdit())
        box->lineEdit()->selectAll();
}

// A position typed but not yet set is added first; the enabled state of Set tells whether there is
// one. If that fails, the dialog stays open with the text ready for correction.
void CFormatTabDlg::OnOK()
{
    if (GetDlgItem(IDC_TAB_SET)->isEnabled() && !set()) {
        afterButton();
        return;
    }
    // The mask is set even for an empty list, so clearing all tabs is passed on as a count of 0
    // rather than as no change.
    m_pf.dwMask = PFM_TABSTOPS;
    m_pf.cTabCount = int16_t(m_tabs.size());
    m_pf.rgxTabs.fill(0);
    for (int i = 0; i < m_tabs.size(); ++i)
        m_pf.rgxTabs[size_t(i)] = m_tabs[i];
    EndDialog(IDOK);
}

// --- date and time ---------------------------------------------------------------------------------

CDateDialog::CDateDialog(CWnd* pParent) : CDlgSkin(IDD_DATE, pParent) {}

// Gives dates first, then times. Forms that come out the same in the user's locale appear once, at
// their first place, and empty ones are dropped.
QStringList CDateDialog::Choices(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    QStringList choices;
    const auto add = [&](const QString& text) {
        if (!text.isEmpty() && !choices.contains(text))
            choices.append(text);
    };
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::NarrowFormat})
        add(locale.toString(when.date(), type));
    add(locale.toString(when.date(), QLocale::LongFormat));
    add(when.date().toString(Qt::ISODate));
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat, QLocale::NarrowFormat})
        add(locale.toString(when.time(), type));
    return choices;
}

BOOL CDateDialog::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Date and Time"));
    kit::Build(this, {
        kit::Label("&Available formats:"),
        kit::List(IDC_DATE_LIST).Setup([this](QListWidget* list) {
            list->addItems(Choices(QDateTime::currentDateTime()));
            // A row is selected from the start, so OK has a text to return even if the user picks
            // nothing.
            list->setCurrentRow(0);
            QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnOK(); });
        }),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDlgSkin::OnInitDialog();
}

// Only reading does anything here, as OnInitDialog fills the list. With no current item, m_strSel
// keeps its earlier value.
void CDateDialog::DoDataExchange(CDataExchange* pDX)
{
    auto* list = static_cast<QListWidget*>(GetDlgItem(IDC_DATE_LIST));
    if (pDX->m_bSaveAndValidate && list && list->currentItem())
        m_strSel = list->currentItem()->text();
}

// --- page setup ------------------------------------------------------------------------------------

CPageSetupDlg::CPageSetupDlg(CWnd* pParent) : CDlgSkin(IDD_PAGE_SETUP, pParent) {}

// The fields start from whatever the caller put in the four margin members. A field left empty
// puts kNoTwips in its member, so the caller must test for that before using a margin as a length.
BOOL CPageSetupDlg::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Page Setup"));
    kit::Build(this, {
        kit::Group(IDC_INDENTS, "Margins"),
            kit::Label("&Top:"), kit::Edit(IDC_MARGIN_TOP).Beside().Width(120).Bind(twips(m_nTopMargin, -kMaxIndent, kMaxIndent)),
            kit::Label("&Right:"), kit::Edit(IDC_MARGIN_RIGHT).Beside().Bind(twips(m_nRightMargin, -kMaxIndent, kMaxIndent)),
            kit::Label("&Left:"), kit::Edit(IDC_MARGIN_LEFT).Beside().Bind(twips(m_nLeftMargin, -kMaxIndent, kMaxIndent)),
            kit::Label("&Bottom:"), kit::Edit(IDC_MARGIN_BOTTOM).Beside().Bind(twips(m_nBottomMargin, -kMaxIndent, kMaxIndent)),
        kit::End(),
        kit::Stretch(),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDlgSkin::OnInitDialog();
}
