/*
 * Shows a tree of properties as a two-column grid and edits one value at a time in place. The list
 * and its groups own their properties; attach gives each one a tree item that points back to it,
 * which is how a click finds its property. EditItem lays an editor over the value cell,
 * OnUpdateValue reads it, and commitValue stores a changed value, redraws and calls
 * OnPropertyChanged. Properties may be added before or after Create. Selecting another property
 * ends the current edit and keeps its value if it is acceptable.
 */
#include "platform/pack/CBCGPPropList.h"

#include <QComboBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// These serve both as the choices in the editor and as the text OnUpdateValue compares with, so
// the two must stay the same.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

} // namespace

// Properties.

CBCGPProp::CBCGPProp(const QString& strGroupName, DWORD_PTR dwData, BOOL bIsValueList)
    : m_strName(strGroupName), m_dwData(dwData), m_bGroup(TRUE), m_bIsValueList(bIsValueList)
{
}

// The starting value is stored twice: m_varOrig is what SetValue compares with to decide whether
// the property is modified.
CBCGPProp::CBCGPProp(const QString& strName, const COleVariant& varValue, const QString& lpszDescr,
                     DWORD_PTR dwData)
    : m_strName(strName), m_strDescr(lpszDescr), m_dwData(dwData), m_varValue(varValue),
      m_varOrig(varValue)
{
}

CBCGPProp::~CBCGPProp() = default;

// On TRUE the group owns pProp; on FALSE, for a null pointer or when this is not a group, nothing
// is taken over.
BOOL CBCGPProp::AddSubItem(CBCGPProp* pProp)
{
    if (!pProp || !m_bGroup)
        return FALSE;
    pProp->m_pParent = this;
    m_subItems.emplace_back(pProp);
    // A group already shown in a grid attaches the new property at once; otherwise it gets its
    // item when the group is attached.
    if (m_pWndList && m_pItem)
        pProp->attach(m_pWndList, m_pItem);
    return TRUE;
}

CBCGPProp* CBCGPProp::GetSubItem(int i) const
{
    return i >= 0 && i < int(m_subItems.size()) ? m_subItems[size_t(i)].get() : nullptr;
}

void CBCGPProp::attach(CBCGPPropList* list, QTreeWidgetItem* parentItem)
{
    m_pWndList = list;
    m_pItem = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(list->m_pTree);
    // The item holds a bare pointer to the property, so it must not be used after the property is
    // gone; RemoveAll clears the tree first for that reason.
    m_pItem->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(this)));
    if (m_bGroup) {
        QFont bold = m_pItem->font(0);
        bold.setBold(true);
        m_pItem->setFont(0, bold);
        // A plain group's name may span both columns, but a value list needs the second one for
        // its joined values.
        m_pItem->setFirstColumnSpanned(!m_bIsValueList);
    }
    for (auto& sub : m_subItems)
        sub->attach(list, m_pItem);
    m_pItem->setExpanded(true);
    Redraw();
}

void CBCGPProp::SetValue(const COleVariant& varValue)
{
    m_varValue = varValue;
    // Setting the starting value again clears the mark: from 5 to 7 is modified, back to 5 is not.
    m_bModified = m_varValue != m_varOrig;
    Redraw();
}

QString CBCGPProp::FormatProperty() const
{
    if (m_bGroup) {
        if (!m_bIsValueList)
            return {};
        QStringList parts;
        // Nested value lists go through the same call, so sub-values 10, 20 and a true Boolean
        // read "10, 20, True".
        for (const auto& sub : m_subItems)
            parts << sub->FormatProperty();
        return parts.join(QStringLiteral(", "));
    }
    if (m_varValue.vt == VT_BOOL)
        return m_varValue.ToBool() ? kTrue : kFalse;
    return m_varValue.ToString();
}

BOOL CBCGPProp::AddOption(const QString& option)
{
    if (option.isEmpty())
        return FALSE;
    m_options << option;
    return TRUE;
}

void CBCGPProp::Enable(BOOL bEnable)
{
    m_bEnabled = bEnable;
    Redraw();
}

BOOL CBCGPProp::IsEnabled() const
{
    // Climbs to the root, so one disabled group disables everything beneath it, whatever the flags
    // of the properties inside.
    for (const CBCGPProp* p = this; p; p = p->m_pParent)
        if (!p->m_bEnabled)
            return FALSE;
    return TRUE;
}

void CBCGPProp::EnableSpinControl(BOOL bEnable, int nMin, int nMax)
{
    m_bSpin = bEnable;
    // Reversed bounds are put in order: 10 and 1 give the range 1 to 10.
    m_nMinSpin = qMin(nMin, nMax);
    m_nMaxSpin = qMax(nMin, nMax);
}

// Picks the editor from the value's type and settings: a combo box for Booleans or when there are
// options, then a spin box if enabled, else a text field. Options therefore win over the spin
// control. The editor is a child of the tree's viewport, because the rectangle from EditItem is in
// viewport coordinates.
QWidget* CBCGPProp::CreateInPlaceEdit(const QRect& rectEdit, BOOL& bDefaultFormat)
{
    QWidget* parent = m_pWndList->GetTree()->viewport();
    QWidget* editor = nullptr;
    if (m_varValue.vt == VT_BOOL || !m_options.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->addItems(m_varValue.vt == VT_BOOL ? QStringList{kTrue, kFalse} : m_options);
        combo->setEditable(m_varValue.vt != VT_BOOL && m_bAllowEdit);
        combo->setCurrentText(FormatProperty());
        // This signal comes from the user's choice only, so filling the box above does not commit
        // anything.
        QObject::connect(combo, &QComboBox::activated, combo, [this] { OnUpdateValue(); });
        editor = combo;
    } else if (m_bSpin) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(m_nMinSpin, m_nMaxSpin);
        spin->setValue(m_varValue.ToInt());
        QObject::connect(spin, &QSpinBox::editingFinished, spin, [this] { OnUpdateValue(); });
        editor = spin;
    } else {
        auto* edit = new QLineEdit(FormatProperty(), parent);
        if (m_varValue.vt == VT_I4 || m_varValue.vt == VT_INT)
            edit->setValidator(new QIntValidator(edit));
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this] { OnUpdateValue(); });
        editor = edit;
    }
    editor->setGeometry(rectEdit);
    bDefaultFormat = FALSE;
    return editor;
}

BOOL CBCGPProp::OnUpdateValue()
{
    // An editor's signal can arrive before EditItem has registered the editor or after EndEditItem
    // has let go of it; there is nothing to read then.
    if (!m_pInPlace)
        return FALSE;
    // Starting from a copy keeps the variant's type; only its value is replaced below.
    COleVariant v = m_varValue;
    if (auto* combo = qobject_cast<QComboBox*>(m_pInPlace)) {
        const QString text = combo->currentText();
        if (m_varValue.vt == VT_BOOL)
            v.value = text == kTrue;
        else if (!m_bAllowEdit && !m_options.contains(text))
            return FALSE;
        else
            v.value = text;
    } else if (auto* spin = qobject_cast<QSpinBox*>(m_pInPlace)) {
        v.value = spin->value();
    } else if (auto* edit = qobject_cast<QLineEdit*>(m_pInPlace)) {
        if (m_varValue.vt == VT_I4 || m_varValue.vt == VT_INT) {
            // The validator lets unfinished input such as a lone minus sign stand in the field,
            // and EndEditItem reads the field in any state. Text that is not a number leaves the
            // old value in place.
            bool ok = false;
            const int n = edit->text().trimmed().toInt(&ok);
            if (!ok)
                return FALSE;
            v.value = n;
        } else {
            v.value = edit->text();
        }
    }
    commitValue(v);
    // TRUE says that the input was acceptable, not that the value changed.
    return TRUE;
}

void CBCGPProp::commitValue(const COleVariant& v)
{
    // The same input can come in twice, from the editor's signal and again from EndEditItem; this
    // keeps the second from being reported as another change.
    if (v == m_varValue)
        return;
    // The value is stored and shown before OnPropertyChanged is called, so a handler already reads
    // the new one. The parent is redrawn because a value list displays its children's values.
    SetValue(v);
    if (m_pParent)
        m_pParent->Redraw();
    if (m_pWndList)
        m_pWndList->OnPropertyChanged(this);
}

void CBCGPProp::Redraw()
{
    if (m_pWndList)
        m_pWndList->refresh(this);
}

// The grid.

CBCGPPropList::CBCGPPropList() = default;

CBCGPPropList::~CBCGPPropList()
{
    // Commits and closes an open edit while the properties still exist.
    EndEditItem();
}

BOOL CBCGPPropList::Create(DWORD, const QRect& rect, CWnd* pParentWnd, UINT nID)
{
    m_pParentWnd = pParentWnd;
    auto* box = new QWidget(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr);
    box->setAccessibleName(QStringLiteral("Properties"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_pTree = new QTreeWidget(box);
    m_pTree->setColumnCount(2);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setAccessibleName(QStringLiteral("Property grid"));
    m_pTree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_pTree->header()->setStretchLastSection(true);
    // Half the width, but at least 80: a rectangle 300 wide gives 150, one 100 wide gives 80.
    m_pTree->setColumnWidth(0, qMax(80, rect.width() / 2));
    // The grid is a field, white in every look: its branch arrows are drawn in the field's text
    // colour, not the window's (light on dark looks, so they vanished on the white).
    QPalette arrows = m_pTree->palette();
    arrows.setColor(QPalette::WindowText, arrows.color(QPalette::Text));
    m_pTree->setPalette(arrows);
    m_pDescr = new QLabel(box);
    m_pDescr->setWordWrap(true);
    m_pDescr->setAccessibleName(QStringLiteral("Description"));
    m_pDescr->setFrameShape(QFrame::StyledPanel);
    m_pDescr->setMinimumHeight(48);
    m_pDescr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDescr->hide();
    column->addWidget(m_pTree, 1);
    column->addWidget(m_pDescr);
    box->setGeometry(rect);
    SetDlgItem(int(nID), box);
    Attach(box);
    // A click selects and starts editing, while a group is only selected. Moving the current item
    // by keyboard goes through the second connection, which selects without opening an editor.
    QObject::connect(m_pTree, &QTreeWidget::itemClicked, box, [this](QTreeWidgetItem* item, int) {
        CBCGPProp* p = propOf(item);
        SetCurSel(p);
        if (p && !p->IsGroup())
            EditItem(p);
    });
    QObject::connect(m_pTree, &QTreeWidget::currentItemChanged, box,
                     [this](QTreeWidgetItem* item) { SetCurSel(propOf(item)); });
    // Properties added before the grid existed get their tree items now.
    for (auto& p : m_props)
        p->attach(this, nullptr);
    return TRUE;
}

CBCGPProp* CBCGPPropList::propOf(QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<CBCGPProp*>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

int CBCGPPropList::AddProperty(CBCGPProp* pProp, BOOL, BOOL)
{
    if (!pProp)
        return -1;
    // The list owns the property from here on.
    m_props.emplace_back(pProp);
    if (m_pTree)
        pProp->attach(this, nullptr);
    return int(m_props.size()) - 1;
}

void CBCGPPropList::RemoveAll()
{
    // The order matters: the edit ends while its property is alive, and the tree items go before
    // the properties they point to.
    EndEditItem();
    m_pSel = nullptr;
    if (m_pTree)
        m_pTree->clear();
    m_props.clear();
    if (m_pDescr)
        m_pDescr->clear();
}

CBCGPProp* CBCGPPropList::GetProperty(int i) const
{
    return i >= 0 && i < int(m_props.size()) ? m_props[size_t(i)].get() : nullptr;
}

namespace {

CBCGPProp* findByName(CBCGPProp* p, const QString& name)
{
    if (p->GetName() == name)
        return p;
    // Searches depth first in the order of insertion, so among equal names the first one met wins,
    // a group before its own sub-items.
    for (int i = 0; i < p->GetSubItemsCount(); ++i)
        if (CBCGPProp* hit = findByName(p->GetSubItem(i), name))
            return hit;
    return nullptr;
}

} // namespace

CBCGPProp* CBCGPPropList::FindItemByName(const QString& name) const
{
    for (const auto& p : m_props)
        if (CBCGPProp* hit = findByName(p.get(), name))
            return hit;
    return nullptr;
}

void CBCGPPropList::EnableHeaderCtrl(BOOL bEnable, const QString& left, const QString& right)
{
    if (!m_pTree)
        return;
    m_pTree->setHeaderLabels({left, right});
    m_pTree->setHeaderHidden(!bEnable);
}

void CBCGPPropList::EnableDescriptionArea(BOOL bEnable)
{
    if (m_pDescr)
        m_pDescr->setVisible(bEnable);
}

void CBCGPPropList::MarkModifiedProperties(BOOL bMark, BOOL)
{
    m_bMarkModified = bMark;
    // A std::function, so that the lambda can call itself and reach properties at any depth.
    std::function<void(CBCGPProp*)> all = [&](CBCGPProp* p) {
        refresh(p);
        for (int i = 0; i < p->GetSubItemsCount(); ++i)
            all(p->GetSubItem(i));
    };
    for (auto& p : m_props)
        all(p.get());
}

QColor CBCGPPropList::GetBkColor() const
{
    return m_pTree ? m_pTree->palette().color(QPalette::Base) : QColor(Qt::white);
}

void CBCGPPropList::refresh(CBCGPProp* p)
{
    QTreeWidgetItem* item = p->m_pItem;
    // A property that has not been attached has no row to update.
    if (!item)
        return;
    item->setText(0, p->GetName());
    item->setText(1, p->FormatProperty());
    item->setDisabled(!p->IsEnabled());
    QFont f = item->font(1);
    f.setBold(m_bMarkModified && p->IsModified());
    item->setFont(1, f);
    item->setToolTip(0, p->GetDescription());
    // IsEnabled of a child depends on this property too, so the rows of the direct children are
    // updated with it.
    for (int i = 0; i < p->GetSubItemsCount(); ++i)
        if (p->GetSubItem(i)->m_pItem)
            p->GetSubItem(i)->m_pItem->setDisabled(!p->GetSubItem(i)->IsEnabled());
    if (p == m_pSel && m_pDescr)
        m_pDescr->setText(GetDescriptionText());
}

void CBCGPPropList::SetCurSel(CBCGPProp* pProp)
{
    if (pProp == m_pSel)
        return;
    EndEditItem();
    // Set before the tree's current item is moved: that move signals back into this method, and
    // the comparison at the top then ends the round trip.
    m_pSel = pProp;
    if (pProp && pProp->m_pItem && m_pTree->currentItem() != pProp->m_pItem)
        m_pTree->setCurrentItem(pProp->m_pItem);
    if (m_pDescr)
        m_pDescr->setText(GetDescriptionText());
}

QString CBCGPPropList::GetDescriptionText() const
{
    if (!m_pSel)
        return {};
    // Name and description are escaped because the label shows rich text; a name like "a<b" would
    // otherwise be read as markup.
    const QString name = QStringLiteral("<b>%1</b>").arg(m_pSel->GetName().toHtmlEscaped());
    return m_pSel->GetDescription().isEmpty()
               ? name
               : name + QStringLiteral("<br>") + m_pSel->GetDescription().toHtmlEscaped();
}

BOOL CBCGPPropList::EditItem(CBCGPProp* pProp)
{
    if (!pProp || pProp->IsGroup() || !pProp->IsEnabled() || !pProp->m_pItem || !m_pTree)
        return FALSE;
    // Selecting closes an edit open on another property. If this one is already being edited, its
    // editor is kept, with what has been typed.
    SetCurSel(pProp);
    if (m_pEditing == pProp)
        return TRUE;
    EndEditItem();
    QRect rect = m_pTree->visualItemRect(pProp->m_pItem);
    // Narrows the row's rectangle to the value column. If that column has no width, the rest of
    // the viewport is used: 300 wide with the column starting at 180 leaves 120.
    rect.setLeft(m_pTree->columnViewportPosition(1));
    rect.setWidth(m_pTree->columnWidth(1) > 0 ? m_pTree->columnWidth(1)
                                              : m_pTree->viewport()->width() - rect.left());
    BOOL bDefaultFormat = FALSE;
    QWidget* editor = pProp->CreateInPlaceEdit(rect, bDefaultFormat);
    if (!editor)
        return FALSE;
    editor->setAccessibleName(pProp->GetName());
    // Registered once the editor is complete; from here on its signals find something to read in
    // OnUpdateValue.
    pProp->m_pInPlace = editor;
    m_pEditing = pProp;
    editor->show();
    editor->setFocus();
    return TRUE;
}

void CBCGPPropList::EndEditItem()
{
    if (!m_pEditing)
        return;
    CBCGPProp* p = m_pEditing;
    // Cleared before the value is committed, so a nested call from a change handler returns at
    // once and does not finish the same edit twice.
    m_pEditing = nullptr;
    QWidget* editor = p->m_pInPlace;
    // The result is not looked at: refused input is dropped and the property keeps its old value.
    if (editor)
        p->OnUpdateValue();
    // Cleared before the editor is hidden, since losing the focus can raise editingFinished;
    // OnUpdateValue then finds no editor and does nothing.
    p->m_pInPlace = nullptr;
    if (editor) {
        editor->hide();
        // Deletion waits for the event loop, because this may be running inside one of the
        // editor's own signals.
        editor->deleteLater();
    }
}
