/*
 * Turns a RibbonTable into the live ribbon. LoadFromTable goes through the panel images, the main
 * menu, the categories with their panels, the quick-access defaults and the tab row, and ends with
 * a new layout. For an element it calls makeElement, which sets one up from its definition and
 * calls itself for sub-items. On a failure makeElement returns null with a message, and
 * LoadFromTable stops there and returns FALSE; what was added to the ribbon before that stays in
 * place.
 */
#include "platform/pack/CBCGPRibbonBar.h"

#include <QToolButton>

#include <optional>

// The ribbon built from its table: categories, panels, elements, the main menu, the quick-access
// commands and the tab row.

// ---------------------------------------------------------------------------------------------
// Building from a table

std::unique_ptr<CBCGPRibbonBaseElement> CBCGPRibbonBar::makeElement(const RibbonElementDef& def,
                                                                    const CBCGPRibbonCategory* pCategory,
                                                                    QString* pError)
{
    // Icons are looked up in the category passed in. Without one they are null, and the element is
    // still made.
    auto smallIcon = [&](int i) { return pCategory ? pCategory->GetSmallImage(i) : QIcon(); };
    auto largeIcon = [&](int i) { return pCategory ? pCategory->GetLargeImage(i) : QIcon(); };
    std::unique_ptr<CBCGPRibbonBaseElement> e;
    // Each kind needs a case that sets e, because e is dereferenced straight after the switch.
    switch (def.kind) {
    case RibbonKind::Button:
        e = std::make_unique<CBCGPRibbonButton>(def.id, def.text, def.smallImage, def.largeImage);
        break;
    case RibbonKind::UndoButton:
        e = std::make_unique<CBCGPRibbonUndoButton>(def.id, def.text, def.smallImage, def.largeImage);
        break;
    case RibbonKind::CheckBox:
        e = std::make_unique<CBCGPRibbonCheckBox>(def.id, def.text);
        break;
    case RibbonKind::ComboBox:
    case RibbonKind::FontComboBox: {
        std::unique_ptr<CBCGPRibbonComboBox> combo;
        // The font box takes neither def.text nor the HasEdit flag. Its list already holds the
        // installed families, so def.selected counts from the first of those and def.items come
        // after them.
        if (def.kind == RibbonKind::FontComboBox)
            combo = std::make_unique<CBCGPRibbonFontComboBox>(def.id, def.width);
        else
            combo = std::make_unique<CBCGPRibbonComboBox>(def.id, (def.flags & RibbonFlags::HasEdit) != 0, def.width,
                                                          def.text);
        // Items go in before the selection, since SelectItem refuses an index that is not in the
        // list yet.
        for (const QString& item : def.items)
            combo->AddItem(item);
        if (def.selected >= 0)
            combo->SelectItem(def.selected);
        e = std::move(combo);
        break;
    }
    case RibbonKind::Edit:
    case RibbonKind::SpinEdit: {
        auto edit = std::make_unique<CBCGPRibbonEdit>(def.id, def.width, def.text);
        if (def.kind == RibbonKind::SpinEdit)
            edit->EnableSpinButtons(def.rangeMin, def.rangeMax);
        // A spin edit starts at def.pos, a plain edit with the first item, or with empty text if
        // there are no items.
        edit->SetEditText(def.kind == RibbonKind::SpinEdit ? QString::number(def.pos) : def.items.value(0));
        e = std::move(edit);
        break;
    }
    case RibbonKind::Slider: {
        auto slider = std::make_unique<CBCGPRibbonSlider>(def.id, def.width > 0 ? def.width : 100);
        slider->SetText(def.text);
        // SetPos bounds to the range in force, so the range goes first. A position of 150 meant
        // for 10 to 400 would be stored as 100 if the upper limit were still 100.
        slider->SetRange(def.rangeMin, def.rangeMax);
        slider->SetPos(def.pos);
        e = std::move(slider);
        break;
    }
    case RibbonKind::ButtonsGroup:
        e = std::make_unique<CBCGPRibbonButtonsGroup>();
        break;
    case RibbonKind::Label:
        e = std::make_unique<CBCGPRibbonLabel>(def.text);
        break;
    case RibbonKind::Separator:
        e = std::make_unique<CBCGPRibbonSeparator>();
        break;
    case RibbonKind::Link:
        e = std::make_unique<CBCGPRibbonLinkCtrl>(def.id, def.text, def.link);
        break;
    case RibbonKind::ColorButton: {
        auto color = std::make_unique<CBCGPRibbonColorButton>(def.id, def.text, def.smallImage, def.color.color);
        const RibbonColorDef& c = def.color;
        // An option is passed on where the table fills it in. An empty text or a count of 0 leaves
        // that setting of the button untouched.
        if (!c.automaticText.isEmpty())
            color->EnableAutomaticButton(c.automaticText, c.automaticColor, TRUE, c.automaticTooltip, c.automaticOnTop);
        if (!c.moreText.isEmpty())
            color->EnableOtherButton(c.moreText, c.moreTooltip);
        if (!c.documentColorsLabel.isEmpty())
            color->EnableDocumentColors(c.documentColorsLabel);
        if (c.columns > 0)
            color->SetColumns(c.columns);
        if (c.boxSize > 0)
            color->SetColorBoxSize(c.boxSize);
        for (const RibbonColorGroup& g : c.groups)
            color->AddColorsGroup(g.name, g.colors);
        color->SetSimpleButtonLook((def.flags & RibbonFlags::SimpleButtonLook) != 0);
        e = std::move(color);
        break;
    }
    }
    e->SetImages(smallIcon(def.smallImage), largeIcon(def.largeImage));
    if (def.flags & RibbonFlags::AlwaysLarge)
        e->SetAlwaysLargeImage();
    if (def.flags & RibbonFlags::NoDefaultCommand)
        e->SetDefaultCommand(FALSE);
    if (def.flags & RibbonFlags::DescriptionShown)
        e->SetAlwaysShowDescription();
    if (!def.tooltip.isEmpty())
        e->SetToolTipText(def.tooltip);
    if (!def.description.isEmpty())
        e->SetDescription(def.description);
    // Menu 0 means no menu. If SetMenu fails, the whole element is given up and the message names
    // the menu's ID.
    if (def.menu && !e->SetMenu(def.menu, (def.flags & RibbonFlags::RightAlign) != 0)) {
        if (pError)
            *pError = QStringLiteral("The ribbon names menu %1, which does not exist.").arg(def.menu);
        return nullptr;
    }
    for (const RibbonElementDef& sub : def.subItems) {
        // Sub-items take their icons from the same category. A failure at any depth returns null
        // up through the callers, keeping the message of the innermost call, and the unique_ptrs
        // free what was made so far.
        std::unique_ptr<CBCGPRibbonBaseElement> item = makeElement(sub, pCategory, pError);
        if (!item)
            return nullptr;
        e->AddSubItem(std::move(item));
    }
    return e;
}

BOOL CBCGPRibbonBar::LoadFromTable(const RibbonTable& table, QString* pError)
{
    QString error;
    auto fail = [&](const QString& why) {
        if (pError)
            *pError = why;
        return FALSE;
    };
    // There are three outcomes: ID 0 gives an empty list, as having no strip is allowed; a strip
    // that loads gives its names; and a nonzero ID that yields no names sets the error and returns
    // nullopt.
    auto strip = [&](UINT id) -> std::optional<QStringList> {
        if (id == 0)
            return QStringList();
        const QStringList names = LoadStrip(id);
        if (names.isEmpty()) {
            error = QStringLiteral("The ribbon names image strip %1, which does not exist.").arg(id);
            return std::nullopt;
        }
        return names;
    };
    const std::optional<QStringList> panelImages = strip(table.panelImages);
    if (!panelImages)
        return fail(error);
    // Kept in a member because the panel icons and the tab row below both draw on it.
    m_panelImages = *panelImages;

    const RibbonMainMenuDef& mm = table.mainMenu;
    // A main menu with no items, no bottom row and no recent files label is left out, and its
    // image strips are not loaded.
    if (!mm.items.isEmpty() || !mm.bottom.isEmpty() || !mm.recentLabel.isEmpty()) {
        const std::optional<QStringList> small = strip(mm.smallImages);
        const std::optional<QStringList> large = strip(mm.largeImages);
        if (!small || !large)
            return fail(error);
        SetApplicationButton(LoadIcon(mm.image), QSize(45, 45));
        m_pMainButton->setProperty("qvToolTip", mm.tooltip);
        m_pMainButton->setProperty("qvDescription", mm.description);
        CBCGPRibbonMainPanel* main = AddMainCategory(QStringLiteral("Main Menu"), *small, *large);
        // A temporary category that serves makeElement as a source of icons. It has no page, so
        // panels cannot be added to it, and it ends with this block, so nothing may keep a pointer
        // to it.
        CBCGPRibbonCategory images(this, {}, *small, *large);
        for (const RibbonElementDef& def : mm.items) {
            std::unique_ptr<CBCGPRibbonBaseElement> e = makeElement(def, &images, &error);
            if (!e)
                return fail(error);
            // The main panel's Add does not bind, so it is done here; for ordinary panels, Add
            // does it.
            BindElement(e.get());
            main->Add(std::move(e));
        }
        if (!mm.recentLabel.isEmpty())
            main->AddRecentFilesList(mm.recentLabel, mm.recentWidth);
        for (const RibbonElementDef& def : mm.bottom) {
            std::unique_ptr<CBCGPRibbonBaseElement> e = makeElement(def, &images, &error);
            if (!e)
                return fail(error);
            BindElement(e.get());
            main->AddToBottom(std::move(e));
        }
        if (!mm.tooltip.isEmpty())
            m_pMainButton->installEventFilter(this);
    }

    for (const RibbonCategoryDef& cd : table.categories) {
        const std::optional<QStringList> small = strip(cd.smallImages);
        const std::optional<QStringList> large = strip(cd.largeImages);
        if (!small || !large)
            return fail(error);
        // A nonzero contextId makes a context category, with its caption and colour; 0 makes an
        // ordinary one.
        CBCGPRibbonCategory* category =
            cd.contextId ? AddContextCategory(cd.name, cd.contextCaption, cd.contextId, cd.contextColor, *small, *large)
                         : AddCategory(cd.name, *small, *large);
        for (const RibbonPanelDef& pd : cd.panels) {
            CBCGPRibbonPanel* panel =
                category->AddPanel(pd.name, LoadIcon(m_panelImages.value(pd.icon)));
            panel->SetQATOnly(pd.qatOnly);
            // AddPanel has already run build, before the flag was set, so the check there could
            // not hide the slot.
            if (pd.qatOnly)
                panel->GetWidget()->hide();
            for (const RibbonElementDef& def : pd.elements) {
                std::unique_ptr<CBCGPRibbonBaseElement> e = makeElement(def, category, &error);
                if (!e)
                    return fail(error);
                panel->Add(std::move(e));
            }
            if (pd.launcher)
                panel->EnableLaunchButton(pd.launcher);
        }
        // The order refers to panels by their index in this category, so it depends on the order
        // of cd.panels. RecalcLayout ignores indexes that have no panel.
        category->SetCollapseOrder(cd.collapseOrder);
    }

    CBCGPRibbonQATDefaultState qat;
    for (const RibbonQatItem& item : table.qat)
        qat.AddCommand(item.id, item.shown);
    SetQuickAccessDefaultState(qat);

    // The tab row has one strip, which serves for both sizes: small and large image numbers index
    // the same list.
    CBCGPRibbonCategory panelImagesOnly(this, {}, m_panelImages, m_panelImages);
    for (const RibbonElementDef& def : table.tabRow) {
        std::unique_ptr<CBCGPRibbonBaseElement> e = makeElement(def, &panelImagesOnly, &error);
        if (!e)
            return fail(error);
        AddToTabs(std::move(e));
    }
    // Left to the end so that the widths are worked out once the panels, their elements and the
    // tab row are in place.
    RecalcLayout();
    return TRUE;
}
