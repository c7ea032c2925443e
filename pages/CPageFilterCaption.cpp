/*
 * Lets the user choose how a caption is made and writes the choice straight into the filter's name
 * template. OnInitDialog builds the rows, puts them into a scroll area and only then fills them
 * from the template. Later edits go through OnChanged to the common store-and-notify path, which
 * calls RefreshControls to enable the parts that the chosen method uses. The initialised flag
 * separates building from editing.
 */
#include "pages/CPageFilterCaption.h"

#include "filters/CFilter.h"
#include "pages/CDlgFilterCaption.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>

CPageFilterCaption::CPageFilterCaption() : CPageFilter(IDD, IDS_CAPTION) {}

CNameTemplate* CPageFilterCaption::Template() const
{
    // Looked up afresh on each use rather than kept, so a page bound to another filter works on
    // that filter's template.
    auto* caption = dynamic_cast<CFilterTextCaption*>(m_pFilter);
    return caption ? &caption->GetTemplate() : nullptr;
}

BOOL CPageFilterCaption::OnInitDialog()
{
    auto changed = [this] { OnChanged(false); };
    kit::Of<CNameTemplate> t([this] { return Template(); });
    // A method outside the three radios stays unless one is ticked.
    auto method = [this](CDataExchange* pDX, int, std::span<const int> ids) {
        CNameTemplate* tmpl = Template();
        if (!tmpl)
            return;
        // The exchange works on a copy. When no radio is ticked, saving yields a negative index,
        // which written directly would destroy a stored method such as 5.
        int ticked = tmpl->FileNamingMethod;
        DDX_Radio(pDX, ids, ticked);
        if (pDX->m_bSaveAndValidate && ticked >= 0)
            tmpl->FileNamingMethod = ticked;
    };
    kit::Table rows = {
        kit::Panel(),
        kit::Group(QString()),
            kit::Radio(IDC_CAPTION_ASK, "As&k for caption").At(0, 0).Bind(method).Action(changed),
            kit::Radio(IDC_CAPTION_FIXED, "&Fixed caption").At(1, 0).Action(changed),
            kit::Edit(IDC_CAPTION_FIXED_TEXT, "Fixed caption text").At(1, 1)
                .Bind(kit::Text(t(&CNameTemplate::Filename))),
            kit::Radio(IDC_CAPTION_AUTOMATIC, "Auto&matic caption").At(2, 0).Action(changed),
        kit::End(),
        kit::Group(QString()),
    };
    for (kit::Control& row : NameComponentRows(this, [this] { return Template(); },
                                               [this](bool once) { OnChanged(once); }))
        rows.push_back(std::move(row));
    rows.insert(rows.end(), {
        kit::End(),
        kit::Label("Sample:"),
        kit::Edit(IDC_CAPTION_SAMPLE).Beside().Setup([](QLineEdit* sample) { sample->setReadOnly(true); }),
        kit::Stretch(),
        kit::End(),
    });
    kit::Build(this, std::move(rows));
    // In a low sheet the page scrolls rather than squeezing its rows.
    auto* grid = static_cast<QGridLayout*>(GetSafeHwnd()->layout());
    // The outermost panel is the first row built, hence cell 0, 0. Changing the order of the rows
    // above would wrap the wrong widget.
    QWidget* content = grid->itemAtPosition(0, 0)->widget();
    // Removing takes the panel out of the layout without deleting it; setWidget below then makes
    // the scroll area its owner.
    grid->removeWidget(content);
    auto* scroll = new QScrollArea(GetSafeHwnd());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    grid->addWidget(scroll, 0, 0);
    const BOOL result = CPageFilter::OnInitDialog();
    // Set only after the base call, whose own RefreshControls therefore returns early. The page is
    // then filled from the template and refreshed for real.
    initialised = 1;
    UpdateData(FALSE);
    RefreshControls();
    return result;
}

void CPageFilterCaption::RefreshControls()
{
    CNameTemplate* t = Template();
    if (!initialised || !t)
        return;
    // The method is the index of the radio: 0 asks, 1 uses the fixed text, 2 builds the caption
    // from its components.
    if (QWidget* fixed = GetDlgItem(IDC_CAPTION_FIXED_TEXT))
        fixed->setEnabled(t->FileNamingMethod == 1);
    RefreshNameComponentRows(this, *t, t->FileNamingMethod == 2, true);
}

void CPageFilterCaption::OnChanged(bool onlyOnceInitialised)
{
    // Rows that pass true may report changes while the page is still being built; storing then
    // would write unfilled controls over the template.
    if (onlyOnceInitialised && !initialised)
        return;
    OnOptionChanged();
}
