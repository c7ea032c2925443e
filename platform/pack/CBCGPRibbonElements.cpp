#include "platform/pack/CBCGPRibbonElements.h"

#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/PackIds.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

const char* const CBCGPRibbonBaseElement::kElementProperty = "qvRibbonElement";

namespace {

QColor fromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Keeps a widget's enabled state with the element's action.
void followAction(QWidget* widget, QAction* action, const std::function<void()>& extra = {})
{
    widget->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::changed, widget, [widget, action, extra] {
        widget->setEnabled(action->isEnabled());
        if (extra)
            extra();
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Base element

CBCGPRibbonBaseElement::CBCGPRibbonBaseElement(UINT nID, const QString& text)
    : m_nID(nID)
    , m_pAction(new QAction)
{
    SetText(text);
    m_pAction->setObjectName(QString::number(nID));
}

CBCGPRibbonBaseElement::~CBCGPRibbonBaseElement()
{
    m_subItems.clear();
    delete m_pWidget;
    delete m_pAction;
}

void CBCGPRibbonBaseElement::SetText(const QString& text)
{
    const int lineBreak = text.indexOf('\n');
    m_strText = lineBreak < 0 ? text : text.left(lineBreak);
    if (lineBreak >= 0)
        SetKeys(text.mid(lineBreak + 1));
    m_pAction->setText(m_strText);
}

QString CBCGPRibbonBaseElement::GetDisplayText() const
{
    return kit::PlainCaption(m_pAction->text());
}

BOOL CBCGPRibbonBaseElement::IsEnabled() const
{
    return m_pAction->isEnabled();
}

BOOL CBCGPRibbonBaseElement::IsChecked() const
{
    return m_pAction->isChecked();
}

QString CBCGPRibbonBaseElement::GetToolTipText() const
{
    if (!m_strToolTip.isEmpty())
        return m_strToolTip;
    const QString prompt = m_nID ? LoadStringText(m_nID) : QString();
    const int lineBreak = prompt.indexOf('\n');
    if (lineBreak >= 0)
        return prompt.mid(lineBreak + 1);
    return GetDisplayText();
}

QString CBCGPRibbonBaseElement::GetDescription() const
{
    if (!m_strDescription.isEmpty())
        return m_strDescription;
    const QString prompt = m_nID ? LoadStringText(m_nID) : QString();
    return prompt.section('\n', 0, 0);
}

void CBCGPRibbonBaseElement::SetImages(const QIcon& small, const QIcon& large)
{
    m_smallImage = small;
    m_largeImage = large;
    m_pAction->setIcon(small.isNull() ? large : small);
}

void CBCGPRibbonBaseElement::AddSubItem(std::unique_ptr<CBCGPRibbonBaseElement> item, int nIndex)
{
    item->SetParentRibbonBar(m_pRibbonBar);
    item->SetParentPanel(m_pPanel);
    if (m_pRibbonBar)
        m_pRibbonBar->BindElement(item.get());
    if (nIndex < 0 || nIndex >= int(m_subItems.size()))
        m_subItems.push_back(std::move(item));
    else
        m_subItems.insert(m_subItems.begin() + nIndex, std::move(item));
}

BOOL CBCGPRibbonBaseElement::ReplaceSubItemByID(UINT nID, std::unique_ptr<CBCGPRibbonBaseElement> item)
{
    for (auto& sub : m_subItems) {
        if (sub->GetID() == nID) {
            item->SetParentRibbonBar(m_pRibbonBar);
            item->SetParentPanel(m_pPanel);
            if (m_pRibbonBar)
                m_pRibbonBar->BindElement(item.get());
            sub = std::move(item);
            return TRUE;
        }
        if (sub->FindByID(nID))
            return sub->ReplaceSubItemByID(nID, std::move(item));
    }
    return FALSE;
}

namespace {

std::unique_ptr<CBCGPRibbonBaseElement> elementFromMenuItem(const MenuItemResource& item)
{
    if (item.IsSeparator())
        return std::make_unique<CBCGPRibbonSeparator>();
    auto button = std::make_unique<CBCGPRibbonButton>(item.id, item.text);
    for (const MenuItemResource& sub : item.popup)
        button->AddSubItem(elementFromMenuItem(sub));
    if (!item.popup.isEmpty() && item.id == 0)
        button->SetDefaultCommand(FALSE);
    return button;
}

} // namespace

BOOL CBCGPRibbonBaseElement::SetMenu(UINT nMenuResource, BOOL bRightAlign)
{
    const std::optional<MenuResource> menu = uires::FindMenu(nMenuResource);
    if (!menu || menu->items.isEmpty())
        return FALSE;
    m_bRightAlign = bRightAlign;
    for (const MenuItemResource& item : menu->items.first().popup)
        AddSubItem(elementFromMenuItem(item));
    return TRUE;
}

CBCGPRibbonBaseElement* CBCGPRibbonBaseElement::FindByID(UINT nID)
{
    if (m_nID == nID && nID != 0)
        return this;
    for (auto& sub : m_subItems)
        if (CBCGPRibbonBaseElement* found = sub->FindByID(nID))
            return found;
    return nullptr;
}

BOOL CBCGPRibbonBaseElement::IsCommandElement() const
{
    return m_nID != 0;
}

void CBCGPRibbonBaseElement::SetParentRibbonBar(CBCGPRibbonBar* pBar)
{
    m_pRibbonBar = pBar;
    for (auto& sub : m_subItems)
        sub->SetParentRibbonBar(pBar);
}

QWidget* CBCGPRibbonBaseElement::CreateWidget(QWidget* parent, BOOL bLarge)
{
    if (!m_pWidget) {
        m_pWidget = OnCreateWidget(parent, bLarge);
        if (m_pWidget)
            TagWidget(m_pWidget);
    }
    return m_pWidget;
}

void CBCGPRibbonBaseElement::TagWidget(QWidget* widget)
{
    widget->setProperty(kElementProperty, QVariant::fromValue(quintptr(this)));
    // Widgets are known by their label, or by their tooltip where they show none.
    if (widget->accessibleName().isEmpty())
        widget->setAccessibleName(GetDisplayText().isEmpty() ? GetToolTipText() : GetDisplayText());
    if (m_pRibbonBar)
        m_pRibbonBar->AttachElementWidget(this, widget);
}

CBCGPRibbonBaseElement* CBCGPRibbonBaseElement::FromWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kElementProperty);
        if (v.isValid())
            return reinterpret_cast<CBCGPRibbonBaseElement*>(v.value<quintptr>());
    }
    return nullptr;
}

QWidget* CBCGPRibbonBaseElement::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(m_pAction);
    return button;
}

QMenu* CBCGPRibbonBaseElement::BuildMenu(QWidget* parent)
{
    if (m_subItems.empty())
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setAccessibleName(GetDisplayText());
    // Filled as it opens, so sub-items replaced later show.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        menu->clear();
        for (QMenu* old : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            old->deleteLater();
        for (auto& sub : m_subItems)
            sub->AddToMenu(menu);
    });
    return menu;
}

void CBCGPRibbonBaseElement::AddToMenu(QMenu* menu)
{
    if (!m_subItems.empty()) {
        QMenu* sub = BuildMenu(menu);
        sub->setTitle(m_pAction->text());
        sub->setIcon(m_smallImage);
        QAction* entry = menu->addMenu(sub);
        entry->setObjectName(QString::number(m_nID));
        return;
    }
    menu->addAction(m_pAction);
}

void CBCGPRibbonBaseElement::OnKeyTip()
{
    if (m_pAction->isEnabled())
        m_pAction->trigger();
}

// ---------------------------------------------------------------------------------------------
// Buttons

CBCGPRibbonButton::CBCGPRibbonButton(UINT nID, const QString& text, int nSmallImage, int nLargeImage)
    : CBCGPRibbonBaseElement(nID, text)
    , m_nSmallImage(nSmallImage)
    , m_nLargeImage(nLargeImage)
{
}

BOOL CBCGPRibbonButton::IsLarge() const
{
    return m_bAlwaysLarge || m_nLargeImage >= 0;
}

BOOL CBCGPRibbonButton::IsCommandElement() const
{
    // A button whose click only opens its menu sends nothing, so it stays enabled.
    return m_nID != 0 && (m_bDefaultCommand || m_subItems.empty());
}

QWidget* CBCGPRibbonButton::OnCreateWidget(QWidget* parent, BOOL bLarge)
{
    auto* button = new QToolButton(parent);
    button->setObjectName("qvRibbonButton");
    button->setAutoRaise(true);
    const bool large = bLarge && IsLarge();
    const QIcon icon = large ? (m_largeImage.isNull() ? m_smallImage : m_largeImage)
                             : (m_smallImage.isNull() ? m_largeImage : m_smallImage);
    if (IsCommandElement()) {
        button->setDefaultAction(m_pAction);
    } else {
        button->setText(m_pAction->text());
        button->setEnabled(true);
    }
    button->setIcon(icon);
    button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    if (icon.isNull())
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else
        button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    if (large)
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    if (QMenu* menu = BuildMenu(button)) {
        button->setMenu(menu);
        button->setPopupMode(m_bDefaultCommand && m_nID ? QToolButton::MenuButtonPopup
                                                        : QToolButton::InstantPopup);
    }
    return button;
}

void CBCGPRibbonButton::OnKeyTip()
{
    auto* button = qobject_cast<QToolButton*>(m_pWidget.data());
    if (button && button->menu() && !IsCommandElement()) {
        button->showMenu();
        return;
    }
    CBCGPRibbonBaseElement::OnKeyTip();
}

// ---------------------------------------------------------------------------------------------
// Check box

CBCGPRibbonCheckBox::CBCGPRibbonCheckBox(UINT nID, const QString& text) : CBCGPRibbonBaseElement(nID, text) {}

QWidget* CBCGPRibbonCheckBox::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* box = new QCheckBox(m_pAction->text(), parent);
    box->setChecked(m_pAction->isChecked());
    followAction(box, m_pAction, [box, this] {
        box->setChecked(m_pAction->isChecked());
        box->setText(m_pAction->text());
    });
    // The update handler decides the mark; a click only sends the command.
    QObject::connect(box, &QCheckBox::clicked, box, [box, this] {
        box->setChecked(m_pAction->isChecked());
        m_pAction->trigger();
    });
    return box;
}

void CBCGPRibbonCheckBox::OnKeyTip()
{
    if (auto* box = qobject_cast<QCheckBox*>(m_pWidget.data()))
        box->click();
    else
        CBCGPRibbonBaseElement::OnKeyTip();
}

// ---------------------------------------------------------------------------------------------
// Combo boxes

CBCGPRibbonComboBox::CBCGPRibbonComboBox(UINT nID, BOOL bHasEditBox, int nWidth, const QString& label)
    : CBCGPRibbonBaseElement(nID, label)
    , m_bHasEditBox(bHasEditBox)
    , m_nWidth(nWidth)
{
}

QComboBox* CBCGPRibbonComboBox::combo() const
{
    return m_pWidget ? m_pWidget->findChild<QComboBox*>() : nullptr;
}

int CBCGPRibbonComboBox::AddItem(const QString& text)
{
    m_items.append(text);
    if (QComboBox* c = combo())
        c->addItem(text);
    return int(m_items.size()) - 1;
}

BOOL CBCGPRibbonComboBox::SelectItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= int(m_items.size()))
        return FALSE;
    m_nSelected = nIndex;
    m_strEdit = m_items[nIndex];
    if (QComboBox* c = combo())
        c->setCurrentIndex(nIndex);
    return TRUE;
}

BOOL CBCGPRibbonComboBox::SelectItem(const QString& text)
{
    return SelectItem(int(m_items.indexOf(text)));
}

int CBCGPRibbonComboBox::GetCurSel() const
{
    if (QComboBox* c = combo())
        return c->currentText() == c->itemText(c->currentIndex()) ? c->currentIndex() : -1;
    return m_nSelected;
}

QString CBCGPRibbonComboBox::GetEditText() const
{
    if (QComboBox* c = combo())
        return c->currentText();
    return m_strEdit;
}

void CBCGPRibbonComboBox::SetEditText(const QString& text)
{
    m_strEdit = text;
    if (QComboBox* c = combo())
        c->setCurrentText(text);
}

void CBCGPRibbonComboBox::FillCombo(QComboBox* combo)
{
    combo->addItems(m_items);
}

QWidget* CBCGPRibbonComboBox::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 0, 2, 0);
    if (!m_strText.isEmpty())
        layout->addWidget(new QLabel(m_pAction->text(), holder));
    auto* box = new QComboBox(holder);
    box->setEditable(m_bHasEditBox);
    box->setInsertPolicy(QComboBox::NoInsert);
    const QString name = GetDisplayText().isEmpty() ? GetToolTipText() : GetDisplayText();
    box->setAccessibleName(name.isEmpty() ? QString::number(m_nID) : name);
    FillCombo(box);
    if (m_nSelected >= 0)
        box->setCurrentIndex(m_nSelected);
    else if (m_bHasEditBox)
        box->setCurrentText(m_strEdit);
    if (m_nWidth > 0)
        box->setMinimumWidth(m_nWidth + 24);
    layout->addWidget(box);
    followAction(holder, m_pAction);
    QObject::connect(box, &QComboBox::activated, box, [this](int index) {
        m_nSelected = index;
        m_pAction->trigger();
    });
    if (QLineEdit* edit = box->lineEdit())
        // Enter on the text of an entry activates the entry; any other text is sent here.
        QObject::connect(edit, &QLineEdit::returnPressed, box, [this, box] {
            m_strEdit = box->currentText();
            if (box->findText(box->currentText()) < 0)
                m_pAction->trigger();
        });
    return holder;
}

void CBCGPRibbonComboBox::OnKeyTip()
{
    if (QComboBox* c = combo()) {
        c->setFocus();
        if (!m_bHasEditBox)
            c->showPopup();
    }
}

CBCGPRibbonFontComboBox::CBCGPRibbonFontComboBox(UINT nID, int nWidth)
    : CBCGPRibbonComboBox(nID, TRUE, nWidth)
{
    m_items = QFontDatabase::families();
}

void CBCGPRibbonFontComboBox::FillCombo(QComboBox* combo)
{
    for (const QString& family : m_items) {
        combo->addItem(family);
        combo->setItemData(combo->count() - 1, QFont(family), Qt::FontRole);
    }
}

// ---------------------------------------------------------------------------------------------
// Edit, spin edit and slider

CBCGPRibbonEdit::CBCGPRibbonEdit(UINT nID, int nWidth, const QString& label)
    : CBCGPRibbonBaseElement(nID, label)
    , m_nWidth(nWidth)
{
}

void CBCGPRibbonEdit::EnableSpinButtons(int nMin, int nMax)
{
    m_bSpin = TRUE;
    m_nMin = nMin;
    m_nMax = nMax;
}

QString CBCGPRibbonEdit::GetEditText() const
{
    if (m_pWidget) {
        if (auto* spin = m_pWidget->findChild<QSpinBox*>())
            return spin->text();
        if (auto* edit = m_pWidget->findChild<QLineEdit*>())
            return edit->text();
    }
    return m_strEdit;
}

void CBCGPRibbonEdit::SetEditText(const QString& text)
{
    m_strEdit = text;
    if (m_pWidget) {
        if (auto* spin = m_pWidget->findChild<QSpinBox*>())
            spin->setValue(text.toInt());
        else if (auto* edit = m_pWidget->findChild<QLineEdit*>())
            edit->setText(text);
    }
}

QWidget* CBCGPRibbonEdit::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 0, 2, 0);
    if (!m_strText.isEmpty())
        layout->addWidget(new QLabel(m_pAction->text(), holder));
    const QString name = GetDisplayText().isEmpty() ? QString::number(m_nID) : GetDisplayText();
    if (m_bSpin) {
        auto* spin = new QSpinBox(holder);
        spin->setRange(m_nMin, m_nMax);
        spin->setValue(m_strEdit.toInt());
        spin->setAccessibleName(name);
        if (m_nWidth > 0)
            spin->setMinimumWidth(m_nWidth);
        layout->addWidget(spin);
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [this](int value) {
            m_strEdit = QString::number(value);
            m_pAction->trigger();
        });
    } else {
        auto* edit = new QLineEdit(m_strEdit, holder);
        edit->setAccessibleName(name);
        if (m_nWidth > 0)
            edit->setMinimumWidth(m_nWidth);
        layout->addWidget(edit);
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [this, edit] {
            m_strEdit = edit->text();
            m_pAction->trigger();
        });
    }
    followAction(holder, m_pAction);
    return holder;
}

void CBCGPRibbonEdit::OnKeyTip()
{
    if (m_pWidget)
        if (QWidget* field = m_pWidget->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            field->setFocus();
}

CBCGPRibbonSlider::CBCGPRibbonSlider(UINT nID, int nWidth) : CBCGPRibbonBaseElement(nID, {}), m_nWidth(nWidth) {}

void CBCGPRibbonSlider::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    if (m_pWidget)
        if (auto* slider = m_pWidget->findChild<QSlider*>())
            slider->setRange(nMin, nMax);
}

void CBCGPRibbonSlider::SetPos(int nPos)
{
    m_nPos = qBound(m_nMin, nPos, m_nMax);
    if (m_pWidget)
        if (auto* slider = m_pWidget->findChild<QSlider*>()) {
            const QSignalBlocker quiet(slider);
            slider->setValue(m_nPos);
        }
}

QWidget* CBCGPRibbonSlider::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(1);
    auto* slider = new QSlider(Qt::Horizontal, holder);
    slider->setRange(m_nMin, m_nMax);
    slider->setValue(m_nPos);
    slider->setFixedWidth(m_nWidth);
    slider->setAccessibleName(GetDisplayText().isEmpty() ? QString::number(m_nID) : GetDisplayText());
    QObject::connect(slider, &QSlider::valueChanged, slider, [this](int value) {
        m_nPos = value;
        m_pAction->trigger();
    });
    auto addStep = [&](const QString& text, int step) {
        auto* button = new QToolButton(holder);
        button->setText(text);
        button->setAutoRaise(true);
        button->setAccessibleName(text == "-" ? "Zoom Out" : "Zoom In");
        QObject::connect(button, &QToolButton::clicked, slider,
                         [slider, step] { slider->setValue(slider->value() + step); });
        layout->addWidget(button);
    };
    if (m_bZoomButtons)
        addStep("-", -1);
    layout->addWidget(slider);
    if (m_bZoomButtons)
        addStep("+", 1);
    // The zoom buttons stay beside the slider however wide the bar holding it is.
    holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    followAction(holder, m_pAction);
    return holder;
}

// ---------------------------------------------------------------------------------------------
// Group, label, separator

CBCGPRibbonButtonsGroup::CBCGPRibbonButtonsGroup() : CBCGPRibbonBaseElement(0, {}) {}

QWidget* CBCGPRibbonButtonsGroup::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* holder = new QWidget(parent);
    holder->setAccessibleName("Group");
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto& sub : m_subItems)
        layout->addWidget(sub->CreateWidget(holder, FALSE));
    return holder;
}

CBCGPRibbonLabel::CBCGPRibbonLabel(const QString& text) : CBCGPRibbonBaseElement(0, text) {}

QWidget* CBCGPRibbonLabel::OnCreateWidget(QWidget* parent, BOOL)
{
    return new QLabel(m_pAction->text(), parent);
}

void CBCGPRibbonLabel::AddToMenu(QMenu* menu)
{
    const QString text = m_pAction->text();
    menu->addSection(text);
    // A menu sizes itself by its items only: a heading wider than them was cut off.
    const QMargins margins = menu->contentsMargins();
    const int room = 4 * menu->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu) + margins.left()
                     + margins.right() + menu->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 2;
    menu->setMinimumWidth(std::max(menu->minimumWidth(), menu->fontMetrics().horizontalAdvance(text) + room));
}

CBCGPRibbonSeparator::CBCGPRibbonSeparator() : CBCGPRibbonBaseElement(0, {}) {}

QWidget* CBCGPRibbonSeparator::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setAccessibleName("Separator");
    return line;
}

void CBCGPRibbonSeparator::AddToMenu(QMenu* menu)
{
    menu->addSeparator();
}

// ---------------------------------------------------------------------------------------------
// Undo button and link

CBCGPRibbonUndoButton::CBCGPRibbonUndoButton(UINT nID, const QString& text, int nSmallImage, int nLargeImage)
    : CBCGPRibbonButton(nID, text, nSmallImage, nLargeImage)
{
}

void CBCGPRibbonUndoButton::AddUndoAction(const QString& text)
{
    m_actions.append(text);
}

void CBCGPRibbonUndoButton::CleanUpUndoList()
{
    m_actions.clear();
}

QWidget* CBCGPRibbonUndoButton::OnCreateWidget(QWidget* parent, BOOL bLarge)
{
    auto* button = static_cast<QToolButton*>(CBCGPRibbonButton::OnCreateWidget(parent, bLarge));
    auto* menu = new QMenu(button);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        menu->clear();
        for (int i = 0; i < m_actions.size(); ++i)
            menu->addAction(m_actions[i], menu, [this, i] {
                m_nActionNumber = i + 1;
                m_pAction->trigger();
                m_nActionNumber = 1;
            });
    });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

CBCGPRibbonLinkCtrl::CBCGPRibbonLinkCtrl(UINT nID, const QString& text, const QString& link)
    : CBCGPRibbonBaseElement(nID, text)
    , m_strLink(link)
{
}

void CBCGPRibbonLinkCtrl::OpenLink()
{
    if (m_pAction->isEnabled() && m_pRibbonBar && m_pRibbonBar->GetParentFrame()) {
        AFX_CMDHANDLERINFO info;
        if (m_pRibbonBar->GetParentFrame()->OnCmdMsg(m_nID, CN_COMMAND, &info)) {
            m_pAction->trigger();
            return;
        }
    }
    QDesktopServices::openUrl(QUrl(m_strLink));
}

QWidget* CBCGPRibbonLinkCtrl::OnCreateWidget(QWidget* parent, BOOL)
{
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(m_strLink.toHtmlEscaped(),
                                                                       GetDisplayText().toHtmlEscaped()),
                             parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(label, &QLabel::linkActivated, label, [this] { OpenLink(); });
    return label;
}

// ---------------------------------------------------------------------------------------------
// Colour button

namespace {

using ColorButtonLink = std::shared_ptr<CBCGPRibbonColorButton*>;

// One colour of the palette; the pointer entering it is the highlight notice.
class ColorCell : public QToolButton
{
public:
    ColorCell(ColorButtonLink owner, int index, COLORREF color, int size, QWidget* parent)
        : QToolButton(parent), m_owner(std::move(owner)), m_index(index), m_color(color)
    {
        setFixedSize(size + 4, size + 4);
        setAutoRaise(true);
        setAccessibleName(fromColorRef(color).name());
        connect(this, &QToolButton::clicked, this, [this] {
            if (CBCGPRibbonColorButton* owner = *m_owner)
                owner->OnPick(m_color);
        });
    }

protected:
    void enterEvent(QEnterEvent* e) override
    {
        if (CBCGPRibbonColorButton* owner = *m_owner)
            owner->NotifyHighlight(m_index, m_color);
        QToolButton::enterEvent(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QToolButton::paintEvent(e);
        QPainter p(this);
        p.fillRect(rect().adjusted(2, 2, -2, -2), fromColorRef(m_color));
        p.setPen(Qt::gray);
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }

private:
    ColorButtonLink m_owner;
    int m_index;
    COLORREF m_color;
};

// The palette; leaving it ends the highlight.
class ColorPalette : public QWidget
{
public:
    ColorPalette(ColorButtonLink owner, QWidget* parent) : QWidget(parent), m_owner(std::move(owner))
    {
        setAccessibleName("Color Palette");
    }

protected:
    void leaveEvent(QEvent* e) override
    {
        if (CBCGPRibbonColorButton* owner = *m_owner)
            owner->NotifyHighlight(-1, COLORREF(-1));
        QWidget::leaveEvent(e);
    }

private:
    ColorButtonLink m_owner;
};

} // namespace

CBCGPRibbonColorButton::CBCGPRibbonColorButton(UINT nID, const QString& text, int nSmallImage, COLORREF color)
    : CBCGPRibbonButton(nID, text, nSmallImage, -1)
    , m_color(color)
    , m_pSelf(std::make_shared<CBCGPRibbonColorButton*>(this))
{
}

CBCGPRibbonColorButton::~CBCGPRibbonColorButton()
{
    // From here on the palettes tell nobody: one may be hidden or deleted while the button's
    // widget goes, after this part of the button is gone.
    *m_pSelf = nullptr;
    for (const QPointer<QMenu>& menu : std::as_const(m_paletteMenus))
        if (menu)
            menu->deleteLater();
}

void CBCGPRibbonColorButton::EnableAutomaticButton(const QString& label, COLORREF colorAutomatic, BOOL bEnable,
                                                   const QString& toolTip, BOOL bOnTop, BOOL)
{
    m_strAutomatic = bEnable ? label : QString();
    m_automaticColor = colorAutomatic;
    m_strAutomaticToolTip = toolTip;
    m_bAutomaticOnTop = bOnTop;
}

void CBCGPRibbonColorButton::EnableOtherButton(const QString& label, const QString& toolTip)
{
    m_strOther = label;
    m_strOtherToolTip = toolTip;
}

void CBCGPRibbonColorButton::EnableDocumentColors(const QString& label)
{
    m_strDocumentColors = label;
}

void CBCGPRibbonColorButton::AddColorsGroup(const QString& name, const QList<COLORREF>& colors)
{
    m_groups.append({name, colors});
}

QList<CBCGPRibbonColorButton::Entry> CBCGPRibbonColorButton::CollectEntries()
{
    QList<Entry> entries;
    for (const Group& g : m_groups)
        for (COLORREF c : g.colors)
            entries.append({g.name, c});
    if (!m_strDocumentColors.isEmpty() && m_pRibbonBar && m_pRibbonBar->GetParentFrame()) {
        QList<COLORREF> document;
        m_pRibbonBar->GetParentFrame()->SendMessage(BCGM_GETDOCUMENTCOLORS, m_nID,
                                                    LPARAM(reinterpret_cast<intptr_t>(&document)));
        for (COLORREF c : document)
            entries.append({m_strDocumentColors, c});
    }
    return entries;
}

void CBCGPRibbonColorButton::NotifyHighlight(int nIndex, COLORREF color)
{
    m_highlighted = color;
    if (m_pRibbonBar && m_pRibbonBar->GetParentFrame())
        m_pRibbonBar->GetParentFrame()->SendMessage(BCGM_ON_HIGHLIGHT_RIBBON_LIST_ITEM, WPARAM(nIndex),
                                                    LPARAM(reinterpret_cast<intptr_t>(this)));
}

void CBCGPRibbonColorButton::OnPick(COLORREF color)
{
    m_color = color;
    if (m_pOpenMenu) {
        // Closing the palette ends the highlight before the command runs.
        QMenu* menu = m_pOpenMenu;
        m_pOpenMenu = nullptr;
        for (QWidget* w = menu; w; w = qobject_cast<QMenu*>(w->parentWidget()))
            static_cast<QMenu*>(w)->close();
    }
    if (m_highlighted != COLORREF(-1))
        NotifyHighlight(-1, COLORREF(-1));
    m_pAction->trigger();
}

void CBCGPRibbonColorButton::OnMoreColors()
{
    COLORREF colour = m_color == COLORREF(-1) ? m_automaticColor : m_color;
    if (AskMoreColors(colour, m_strOther.isEmpty() ? QString() : kit::PlainCaption(m_strOther)))
        OnPick(colour);
}

QMenu* CBCGPRibbonColorButton::BuildPaletteMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setAccessibleName(GetDisplayText());
    m_paletteMenus.removeAll(nullptr);
    m_paletteMenus.append(menu);
    const ColorButtonLink self = m_pSelf;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, self, menu] {
        if (!*self)
            return;
        menu->clear();
        m_pOpenMenu = menu;
        auto* palette = new ColorPalette(self, menu);
        auto* layout = new QVBoxLayout(palette);
        layout->setContentsMargins(4, 4, 4, 4);
        auto addAutomatic = [&] {
            if (m_strAutomatic.isEmpty())
                return;
            auto* automatic = new QToolButton(palette);
            automatic->setText(m_strAutomatic);
            automatic->setAccessibleName(kit::PlainCaption(m_strAutomatic));
            automatic->setToolTip(m_strAutomaticToolTip);
            automatic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            QObject::connect(automatic, &QToolButton::clicked, automatic, [self] {
                if (*self)
                    (*self)->OnPick(COLORREF(-1));
            });
            layout->addWidget(automatic);
        };
        if (m_bAutomaticOnTop)
            addAutomatic();
        const QList<Entry> entries = CollectEntries();
        QString group = "\x01";
        QGridLayout* grid = nullptr;
        int column = 0;
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].group != group || !grid) {
                group = entries[i].group;
                if (!group.isEmpty())
                    layout->addWidget(new QLabel("<b>" + group.toHtmlEscaped() + "</b>", palette));
                grid = new QGridLayout;
                grid->setSpacing(0);
                layout->addLayout(grid);
                column = 0;
            }
            const int columns = qMax(1, m_nColumns);
            grid->addWidget(new ColorCell(self, i, entries[i].color, m_nBoxSize, palette), column / columns,
                            column % columns);
            ++column;
        }
        if (!m_bAutomaticOnTop)
            addAutomatic();
        if (!m_strOther.isEmpty()) {
            auto* other = new QToolButton(palette);
            other->setText(m_strOther);
            other->setAccessibleName(kit::PlainCaption(m_strOther));
            other->setToolTip(m_strOtherToolTip);
            other->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            QObject::connect(other, &QToolButton::clicked, other, [self] {
                CBCGPRibbonColorButton* button = *self;
                if (!button)
                    return;
                if (button->m_pOpenMenu)
                    button->m_pOpenMenu->close();
                button->OnMoreColors();
            });
            layout->addWidget(other);
        }
        auto* action = new QWidgetAction(menu);
        action->setDefaultWidget(palette);
        menu->addAction(action);
    });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [self] {
        CBCGPRibbonColorButton* button = *self;
        if (button && button->m_highlighted != COLORREF(-1))
            button->NotifyHighlight(-1, COLORREF(-1));
    });
    return menu;
}

QWidget* CBCGPRibbonColorButton::OnCreateWidget(QWidget* parent, BOOL bLarge)
{
    auto* button = new QToolButton(parent);
    button->setObjectName("qvRibbonButton");
    button->setAutoRaise(true);
    const bool large = bLarge && IsLarge();
    button->setText(m_pAction->text());
    button->setIcon(large && !m_largeImage.isNull() ? m_largeImage : m_smallImage);
    button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly
                               : large                ? Qt::ToolButtonTextUnderIcon
                                                      : Qt::ToolButtonTextBesideIcon);
    button->setMenu(BuildPaletteMenu(button));
    if (m_bDefaultCommand) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
        QObject::connect(button, &QToolButton::clicked, button, [this] { m_pAction->trigger(); });
    } else {
        button->setPopupMode(QToolButton::InstantPopup);
    }
    followAction(button, m_pAction);
    return button;
}

void CBCGPRibbonColorButton::AddToMenu(QMenu* menu)
{
    QMenu* palette = BuildPaletteMenu(menu);
    palette->setTitle(m_pAction->text());
    menu->addMenu(palette)->setObjectName(QString::number(m_nID));
}

void CBCGPRibbonColorButton::OnKeyTip()
{
    if (auto* button = qobject_cast<QToolButton*>(m_pWidget.data()))
        button->showMenu();
}
