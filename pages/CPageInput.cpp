#include "pages/CPageInput.h"

#include "capture/CColorOptions.h"
#include "capture/InputOptions.h"
#include "capture/options/CExtendedWindowOptions.h"
#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/framework/DataExchange.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>

using namespace pages_ids;
using namespace pagecontrols;

// --- base ---------------------------------------------------------------------------------------

LRESULT CPageInput::UpdateAndNotify()
{
    if (!UpdateData(TRUE))
        return 0;
    UpdateControls();
    CWnd* sheet = GetParent();
    return sheet ? sheet->SendMessage(ids::WM_INPUT_PAGE_ACTIVATED, WPARAM(this), 0) : 0;
}

BOOL CPageInput::OnSetActive()
{
    UpdateAndNotify();
    return CBCGPPropertyPage::OnSetActive();
}

BOOL CPageInput::OnInitDialog()
{
    const BOOL result = CBCGPPropertyPage::OnInitDialog();
    UpdateControls();
    return result;
}

void CPageInput::NotifyOnClick(int id)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        QObject::connect(button, &QAbstractButton::clicked, button, [this] { UpdateAndNotify(); });
}

void CPageInput::NotifyOnEdit(int id)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { UpdateAndNotify(); });
}

// --- banner page --------------------------------------------------------------------------------

CDlgBanner::CDlgBanner(QWidget* parent) : QLabel(parent)
{
    setContentsMargins(5, 0, 5, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

CPageInputNoOptions::CPageInputNoOptions(UINT commandId, UINT nIDCaption)
    : CPageInput(IDD_INPUT_NO_OPTIONS, nIDCaption), CommandId(commandId)
{
}

BOOL CPageInputNoOptions::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    Banner = new CDlgBanner(page);
    Banner->setText(LoadStringText(IDS_NO_OPTIONS));
    Banner->setAccessibleName(Banner->text());
    Banner->setToolTip(GetTextBeforeNewline(LoadStringText(CommandId)));
    SetDlgItem(IDC_BANNER, Banner);
    column->addWidget(Banner);
    column->addStretch(1);
    return CPageInput::OnInitDialog();
}

// --- object -------------------------------------------------------------------------------------

namespace {

QButtonGroup* SelectionRadios(CWnd* page, QWidget* parent, QLayout* layout)
{
    auto* group = new QButtonGroup(parent);
    layout->addWidget(Radio(page, parent, group, IDC_OBJECT_STATIC, "Static Selection"));
    layout->addWidget(Radio(page, parent, group, IDC_OBJECT_DYNAMIC, "Dynamic Selection"));
    return group;
}

} // namespace

CPageInputObject::CPageInputObject() : CPageInput(IDD_INPUT_OBJECT, IDS_PAGE_OBJECT) {}

CObjectOptions* CPageInputObject::Options() const
{
    return dynamic_cast<CObjectOptions*>(Option);
}

BOOL CPageInputObject::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* box = new QGroupBox("Selection", page);
    auto* inner = new QVBoxLayout(box);
    SelectionRadios(this, box, inner);
    column->addWidget(box);
    column->addStretch(1);
    NotifyOnClick(IDC_OBJECT_STATIC);
    NotifyOnClick(IDC_OBJECT_DYNAMIC);
    return CPageInput::OnInitDialog();
}

void CPageInputObject::DoDataExchange(CDataExchange* pDX)
{
    if (CObjectOptions* o = Options())
        DDX_Radio(pDX, {IDC_OBJECT_STATIC, IDC_OBJECT_DYNAMIC}, o->SelectionMethod);
}

// --- text object --------------------------------------------------------------------------------

namespace {

struct TextCheck
{
    int id;
    const char* text;
    int CObjectTextOptions::*field;
};

const TextCheck kTextChecks[] = {
    {IDC_TEXT_NAME, "Object &Name to capture", &CObjectTextOptions::ShowName},
    {IDC_TEXT_DESCRIPTION, "Object &Description to capture", &CObjectTextOptions::ShowDescription},
    {IDC_TEXT_VALUE, "Object &Value to capture", &CObjectTextOptions::ShowValue},
    {IDC_TEXT_LABELS, "&Include object property names in capture", &CObjectTextOptions::ShowLabels},
    {IDC_TEXT_EXTENDED, "Capture Extended Objects(menu items, list items)",
     &CObjectTextOptions::WholeTree},
};

} // namespace

CPageInputText::CPageInputText(int) : CPageInput(IDD_INPUT_TEXT, IDS_PAGE_OBJECT) {}

CObjectTextOptions* CPageInputText::Options() const
{
    return dynamic_cast<CObjectTextOptions*>(Option);
}

BOOL CPageInputText::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* box = new QGroupBox("Selection", page);
    auto* inner = new QVBoxLayout(box);
    SelectionRadios(this, box, inner);
    column->addWidget(box);
    for (const TextCheck& c : kTextChecks) {
        column->addWidget(Check(this, page, c.id, c.text));
        NotifyOnClick(c.id);
    }
    column->addStretch(1);
    NotifyOnClick(IDC_OBJECT_STATIC);
    NotifyOnClick(IDC_OBJECT_DYNAMIC);
    return CPageInput::OnInitDialog();
}

void CPageInputText::DoDataExchange(CDataExchange* pDX)
{
    CObjectTextOptions* o = Options();
    if (!o)
        return;
    DDX_Radio(pDX, {IDC_OBJECT_STATIC, IDC_OBJECT_DYNAMIC}, o->SelectionMethod);
    for (const TextCheck& c : kTextChecks)
        DDX_Check(pDX, c.id, o->*c.field);
}

// --- colour -------------------------------------------------------------------------------------

namespace {

constexpr int kColorRadios[kColorFormatCount] = {
    IDC_COLOR_HTML, IDC_COLOR_RGB, IDC_COLOR_HSL,    IDC_COLOR_VB, IDC_COLOR_VFP,
    IDC_COLOR_JAVA, IDC_COLOR_DELPHI, IDC_COLOR_NET, IDC_COLOR_VC,
};

} // namespace

CPageInputColor::CPageInputColor() : CPageInput(IDD_INPUT_COLOR, IDS_PAGE_COLOR) {}

CColorOptions* CPageInputColor::Options() const
{
    return dynamic_cast<CColorOptions*>(Option);
}

BOOL CPageInputColor::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    auto* box = new QGroupBox("Color Format", page);
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < kColorFormatCount; ++i) {
        // The samples hold "&", which is no mnemonic here.
        const QString label = QString(kColorFormatLabels[i]).trimmed().replace("&", "&&");
        grid->addWidget(Radio(this, box, group, kColorRadios[i], label), i / 3, i % 3);
        NotifyOnClick(kColorRadios[i]);
    }
    column->addWidget(box);
    column->addStretch(1);
    return CPageInput::OnInitDialog();
}

void CPageInputColor::DoDataExchange(CDataExchange* pDX)
{
    if (CColorOptions* o = Options())
        DDX_Radio(pDX,
                  {IDC_COLOR_HTML, IDC_COLOR_RGB, IDC_COLOR_HSL, IDC_COLOR_VB, IDC_COLOR_VFP,
                   IDC_COLOR_JAVA, IDC_COLOR_DELPHI, IDC_COLOR_NET, IDC_COLOR_VC},
                  o->ColorFormat);
}

// --- menu ---------------------------------------------------------------------------------------

CPageMenu::CPageMenu() : CPageInput(IDD_INPUT_MENU, IDS_PAGE_MENU) {}

CMenuOptions* CPageMenu::Options() const
{
    return dynamic_cast<CMenuOptions*>(Option);
}

BOOL CPageMenu::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    column->addWidget(Check(this, page, IDC_MENU_CASCADED, "&Capture cascades menus"));
    QCheckBox* bar = Check(this, page, IDC_MENU_BAR, "&Include menu bar");
    bar->hide();
    column->addWidget(bar);
    column->addStretch(1);
    NotifyOnClick(IDC_MENU_CASCADED);
    return CPageInput::OnInitDialog();
}

void CPageMenu::DoDataExchange(CDataExchange* pDX)
{
    if (CMenuOptions* o = Options())
        DDX_Check(pDX, IDC_MENU_CASCADED, o->CascadedMenu);
}

// --- extended window ----------------------------------------------------------------------------

CPageExtendedWindow::CPageExtendedWindow()
    : CPageInput(IDD_EXTENDED_WINDOW, IDS_PAGE_EXTENDED_WINDOW)
{
}

CExtendedWindowOptions* CPageExtendedWindow::Options() const
{
    return dynamic_cast<CExtendedWindowOptions*>(Option);
}

BOOL CPageExtendedWindow::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    auto* column = new QVBoxLayout(page);
    column->addWidget(Check(this, page, IDC_EXT_DEFAULT_SIZE, "&Use default capture size"));
    auto* form = new QFormLayout;
    form->addRow("Width:", Edit(this, page, IDC_EXT_WIDTH, "Width"));
    form->addRow("Height:", Edit(this, page, IDC_EXT_HEIGHT, "Height"));
    column->addLayout(form);
    column->addWidget(Check(this, page, IDC_EXT_PREVIEW, "Show Extended Window Capture Preview"));
    auto* group = new QButtonGroup(page);
    for (auto [id, text] : {std::pair{IDC_EXT_ACTIVE_WINDOW, "Active Window"},
                            std::pair{IDC_EXT_WINDOW_LIST, "Top level window list"}}) {
        QRadioButton* radio = Radio(this, page, group, id, text);
        radio->hide();
        column->addWidget(radio);
    }
    column->addStretch(1);
    NotifyOnClick(IDC_EXT_DEFAULT_SIZE);
    NotifyOnEdit(IDC_EXT_WIDTH);
    NotifyOnEdit(IDC_EXT_HEIGHT);
    return CPageInput::OnInitDialog();
}

void CPageExtendedWindow::DoDataExchange(CDataExchange* pDX)
{
    CExtendedWindowOptions* o = Options();
    if (!o)
        return;
    DDX_Check(pDX, IDC_EXT_DEFAULT_SIZE, o->SpecifiedSize);
    DDX_Text(pDX, IDC_EXT_WIDTH, o->Width);
    DDX_Text(pDX, IDC_EXT_HEIGHT, o->Height);
    DDX_Check(pDX, IDC_EXT_PREVIEW, o->PreviewExtendedWindow);
    DDX_Radio(pDX, {IDC_EXT_ACTIVE_WINDOW, IDC_EXT_WINDOW_LIST}, o->SelectExtendedWindow);
}

void CPageExtendedWindow::UpdateControls()
{
    CExtendedWindowOptions* o = Options();
    EnableControls(this, {IDC_EXT_WIDTH, IDC_EXT_HEIGHT, IDC_EXT_PREVIEW},
                   o && o->SpecifiedSize != 0);
}
