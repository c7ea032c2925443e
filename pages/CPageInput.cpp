/*
 * Builds the input option pages from tables of controls bound to the fields of one option object.
 * Each page finds its object by casting the shared Option pointer to its own type, and the
 * bindings ask for it through a function. A change in most controls runs UpdateAndNotify, which
 * stores the page, refreshes the controls and then tells the sheet; activating a page does the
 * same. The pages add their controls first and call the base OnInitDialog last, since that one
 * ends by updating the controls.
 */
#include "pages/CPageInput.h"

#include "capture/CColorOptions.h"
#include "capture/InputOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "pages/Ids.h"
#include "platform/framework/DialogKit.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"


using namespace pages_ids;

// --- base ---------------------------------------------------------------------------------------

LRESULT CPageInput::UpdateAndNotify()
{
    // A value that fails ends here: the controls are not refreshed and the sheet is not told, so
    // it never acts on a half-stored option.
    if (!UpdateData(TRUE))
        return 0;
    // Runs after the store because it goes by the option's values, and before the message so that
    // the page is up to date when the sheet reacts.
    UpdateControls();
    CWnd* sheet = GetParent();
    // The page passes itself as WPARAM, so the sheet can tell which page speaks. SendMessage waits
    // for the sheet's answer, which becomes the result.
    return sheet ? sheet->SendMessage(ids::WM_INPUT_PAGE_ACTIVATED, WPARAM(this), 0) : 0;
}

BOOL CPageInput::OnSetActive()
{
    // The result is not looked at: a value that fails, or a missing sheet, does not keep the page
    // from becoming active.
    UpdateAndNotify();
    return CBCGPPropertyPage::OnSetActive();
}

BOOL CPageInput::OnInitDialog()
{
    const BOOL result = CBCGPPropertyPage::OnInitDialog();
    // Comes after the base's own initialisation; its result is kept and returned unchanged.
    UpdateControls();
    return result;
}

// --- banner page --------------------------------------------------------------------------------

CDlgBanner::CDlgBanner(QWidget* parent) : QLabel(parent)
{
    setContentsMargins(5, 0, 5, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
    // Lets the parent's background show behind the text.
    setAttribute(Qt::WA_TranslucentBackground);
}

CPageInputNoOptions::CPageInputNoOptions(UINT commandId, UINT nIDCaption)
    : CPageInput(IDD_INPUT_NO_OPTIONS, nIDCaption), CommandId(commandId)
{
}

BOOL CPageInputNoOptions::OnInitDialog()
{
    const QString text = LoadStringText(IDS_NO_OPTIONS);
    kit::Build(this, {
        kit::Custom<CDlgBanner>(IDC_BANNER, text).Setup([this, text](CDlgBanner* banner) {
            // Banner is null until this setup has run, so it can be used only once the page's
            // window is built.
            Banner = banner;
            banner->setText(text);
            // The banner itself carries the general text about having no options; the tool tip
            // takes its text from the input's own command.
            banner->setToolTip(GetTextBeforeNewline(LoadStringText(CommandId)));
        }),
        kit::Stretch(),
    });
    return CPageInput::OnInitDialog();
}

// --- object -------------------------------------------------------------------------------------

namespace {

// The two ways of picking an object, exchanged with the selection method.
void AddSelectionRadios(kit::Table& rows, kit::Place<int> method, std::function<void()> changed)
{
    // The selection field is bound once, on the first radio, for the pair; the second radio has
    // only the change action. That is why method can be moved while changed is copied for both.
    rows.insert(rows.end(), {
        kit::Group("Selection"),
            kit::Radio(IDC_OBJECT_STATIC, "Static Selection").Bind(kit::Choice(std::move(method))).Action(changed),
            kit::Radio(IDC_OBJECT_DYNAMIC, "Dynamic Selection").Action(changed),
        kit::End(),
    });
}

} // namespace

CPageInputObject::CPageInputObject() : CPageInput(IDD_INPUT_OBJECT, IDS_PAGE_OBJECT) {}

CObjectOptions* CPageInputObject::Options() const
{
    // Null when no option is set or when it is of another class, so callers have to allow for
    // null.
    return dynamic_cast<CObjectOptions*>(Option);
}

BOOL CPageInputObject::OnInitDialog()
{
    // The object is looked up through the function at the time of use, not captured here, so the
    // bindings follow whatever SetOption last stored.
    kit::Of<CObjectOptions> o([this] { return Options(); });
    kit::Table rows;
    AddSelectionRadios(rows, o(&CObjectOptions::SelectionMethod), [this] { UpdateAndNotify(); });
    rows.push_back(kit::Stretch());
    kit::Build(this, std::move(rows));
    return CPageInput::OnInitDialog();
}

// --- text object --------------------------------------------------------------------------------

namespace {

// One check box of the text page: its control id, its label and the option field it edits. The
// pointer to member names a field without an object, so the table can be constant and shared by
// all pages.
struct TextCheck
{
    int id;
    const char* text;
    int CObjectTextOptions::*field;
};

// The order here is the order on the page. A new check needs only a row with its own id and an int
// field of CObjectTextOptions.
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
    kit::Of<CObjectTextOptions> o([this] { return Options(); });
    auto changed = [this] { UpdateAndNotify(); };
    kit::Table rows;
    AddSelectionRadios(rows, o(&CObjectTextOptions::SelectionMethod), changed);
    // Each check is bound to its row's field and stores the whole page when clicked.
    for (const TextCheck& c : kTextChecks)
        rows.push_back(kit::Check(c.id, c.text).Bind(kit::Checked(o(c.field))).Action(changed));
    rows.push_back(kit::Stretch());
    kit::Build(this, std::move(rows));
    return CPageInput::OnInitDialog();
}

// --- colour -------------------------------------------------------------------------------------

namespace {

// Entry i belongs to label i of kColorFormatLabels, so both lists must keep the same order and
// length.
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
    kit::Of<CColorOptions> o([this] { return Options(); });
    kit::Table rows = {kit::Group("Color Format")};
    for (int i = 0; i < kColorFormatCount; ++i) {
        // The samples hold "&", which is no mnemonic here.
        const QString label = QString(kColorFormatLabels[i]).trimmed().replace("&", "&&");
        // The radios fill a grid three columns wide, row by row: i = 5 goes to row 5 / 3 = 1,
        // column 5 % 3 = 2. Doubling the ampersand makes Qt draw one instead of underlining the
        // next letter.
        kit::Control radio = kit::Radio(kColorRadios[i], label).At(i / 3, i % 3).Action([this] { UpdateAndNotify(); });
        // Only the first radio carries the binding to ColorFormat, as on the selection pages;
        // binding each one would tie the same field several times.
        if (i == 0)
            radio.Bind(kit::Choice(o(&CColorOptions::ColorFormat)));
        rows.push_back(radio);
    }
    rows.insert(rows.end(), {kit::End(), kit::Stretch()});
    kit::Build(this, std::move(rows));
    return CPageInput::OnInitDialog();
}

// --- menu ---------------------------------------------------------------------------------------

CPageMenu::CPageMenu() : CPageInput(IDD_INPUT_MENU, IDS_PAGE_MENU) {}

CMenuOptions* CPageMenu::Options() const
{
    return dynamic_cast<CMenuOptions*>(Option);
}

BOOL CPageMenu::OnInitDialog()
{
    kit::Of<CMenuOptions> o([this] { return Options(); });
    kit::Build(this, {
        kit::Check(IDC_MENU_CASCADED, "&Capture cascades menus").Bind(kit::Checked(o(&CMenuOptions::CascadedMenu)))
            .Action([this] { UpdateAndNotify(); }),
        kit::Check(IDC_MENU_BAR, "&Include menu bar").Hidden(),
        kit::Stretch(),
    });
    return CPageInput::OnInitDialog();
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
    kit::Of<CExtendedWindowOptions> o([this] { return Options(); });
    auto changed = [this] { UpdateAndNotify(); };
    // Width, height and the preview check only while "Specified size" is set.
    auto sized = [this] {
        // Without an option object the size controls are disabled rather than reading through
        // null.
        CExtendedWindowOptions* options = Options();
        return options && options->SpecifiedSize != 0;
    };
    // The preview check has no action of its own: its state reaches the option the next time the
    // page is stored, by another control's change or by activation. The list radio likewise leaves
    // the binding to the radio before it.
    kit::Build(this, {
        kit::Check(IDC_EXT_DEFAULT_SIZE, "&Use default capture size")
            .Bind(kit::Checked(o(&CExtendedWindowOptions::SpecifiedSize))).Action(changed),
        kit::Label("Width:"),
        kit::Edit(IDC_EXT_WIDTH, "Width").Beside().Bind(kit::Number(o(&CExtendedWindowOptions::Width)))
            .EnableWhen(sized).Action(changed),
        kit::Label("Height:"),
        kit::Edit(IDC_EXT_HEIGHT, "Height").Beside().Bind(kit::Number(o(&CExtendedWindowOptions::Height)))
            .EnableWhen(sized).Action(changed),
        kit::Check(IDC_EXT_PREVIEW, "Show Extended Window Capture Preview")
            .Bind(kit::Checked(o(&CExtendedWindowOptions::PreviewExtendedWindow))).EnableWhen(sized),
        kit::Radio(IDC_EXT_ACTIVE_WINDOW, "Active Window").Hidden()
            .Bind(kit::Choice(o(&CExtendedWindowOptions::SelectExtendedWindow))),
        kit::Radio(IDC_EXT_WINDOW_LIST, "Top level window list").Hidden(),
        kit::Stretch(),
    });
    return CPageInput::OnInitDialog();
}
