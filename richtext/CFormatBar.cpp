/*
 * Fills three places of the format bar with special controls and keeps two of them in step with
 * the text. OnReset swaps in a font box, a size box and a colour palette; UpdateFromText then
 * writes the selection's values into the boxes. A picked colour travels in two steps, first to the
 * callback, then as the bare command ID_CHAR_COLOR to the frame, so whoever handles the command
 * must have the colour stored by then.
 */
#include "richtext/CFormatBar.h"

#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "richtext/Ids.h"
#include "richtext/WordPadRibbon.h"
#include "platform/rtfcodec/RichEditFormats.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>

using namespace richtext_ids;

namespace {

// The painter is a temporary that ends with its statement, so painting is over before the icon
// takes the pixmap. The outline of 15 by 15 covers pixels 0 to 15, the edge of the square.
QIcon swatch(COLORREF c)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    QPainter(&pixmap).drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

// The text colour: a palette of the named colours, "Automatic" (black) first.
class TextColorButton : public CBCGPToolbarButton
{
public:
    explicit TextColorButton(std::function<void(COLORREF)> picked)
        : CBCGPToolbarButton(ID_CHAR_COLOR, QIcon::fromTheme("format-text-color"), "Text Color...")
        , m_picked(std::move(picked))
    {
    }
    std::unique_ptr<CBCGPToolbarButton> Clone() const override
    {
        return std::make_unique<TextColorButton>(*this);
    }
    QAction* Create(CBCGPToolBar* pBar, QAction* before) override
    {
        auto* button = new QToolButton(pBar);
        button->setIcon(m_image);
        button->setToolTip(kit::PlainCaption(m_strText));
        button->setAccessibleName(QStringLiteral("Text Color"));
        auto* menu = new QMenu(button);
        const auto send = [pBar, picked = m_picked](COLORREF c) {
            if (picked)
                picked(c);
            // The command comes after the callback because it carries no colour of its own.
            if (CFrameWnd* frame = pBar->GetFrame() ? pBar->GetFrame()->GetFrame() : nullptr)
                frame->SendMessage(WM_COMMAND, ID_CHAR_COLOR, 0);
        };
        // The swatch is black but the value sent is COLORREF(-1), which keeps automatic distinct
        // from a picked black, 0.
        menu->addAction(swatch(0), QStringLiteral("Automatic"), button, [send] { send(COLORREF(-1)); });
        for (const NamedColor& named : FormatBarColors())
            menu->addAction(swatch(named.color), QString::fromLatin1(named.name).trimmed(), button,
                            [send, c = named.color] { send(c); });
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        QAction* action = before ? pBar->insertWidget(before, button) : pBar->addWidget(button);
        SetActionCommandId(action, m_nID);
        return action;
    }

private:
    std::function<void(COLORREF)> m_picked;
};

QComboBox* boxOf(const CBCGPToolBar* bar, UINT id)
{
    QAction* action = bar->GetButtonAction(id);
    return action ? qobject_cast<QComboBox*>(bar->widgetForAction(action)) : nullptr;
}

} // namespace

CFormatBar::CFormatBar(QWidget* parent) : CBCGPToolBar(parent)
{
    setWindowTitle(QStringLiteral("Format Bar"));
    setAccessibleName(QStringLiteral("Format Bar"));
    setObjectName(QStringLiteral("FormatBar"));
}

// The colour button takes a copy of m_picked here, so a callback set later does not reach a button
// already made. With an average character width of 7 the font box gets 7 * 96 / 4 = 168 and the
// size box 80.
void CFormatBar::OnReset()
{
    const int base = fontMetrics().averageCharWidth();
    ReplaceButton(ID_FONT_NAME, CBCGPToolbarFontCombo(ID_FONT_NAME, base * 96 / 4));
    ReplaceButton(ID_FONT_SIZE, CBCGPToolbarFontSizeCombo(ID_FONT_SIZE, base * 10 + 10));
    ReplaceButton(ID_CHAR_COLOR, TextColorButton(m_picked));
}

QComboBox* CFormatBar::GetFontBox() const
{
    return boxOf(this, ID_FONT_NAME);
}

QComboBox* CFormatBar::GetSizeBox() const
{
    return boxOf(this, ID_FONT_SIZE);
}

// On false, face and size are left as they were. Heights are in twentieths of a point: 230 gives
// "11.5" and 240 gives "12".
bool CFormatBar::SelectionFontTexts(QTextEdit* edit, QString& face, QString& size)
{
    if (!edit || QApplication::focusWidget() != edit)
        return false;
    const CHARFORMAT2 cf = GetSelectionCharFormat(edit->textCursor());
    const bool known = (cf.dwMask & CFM_FACE) && (cf.dwMask & CFM_CHARSET);
    face = known ? QString(cf.szFaceName) : QString();
    size = (cf.dwMask & CFM_SIZE) ? QString::number(cf.yHeight / 20.0) : QString();
    return true;
}

void CFormatBar::UpdateFromText(QTextEdit* edit)
{
    QString face, size;
    if (isHidden() || !SelectionFontTexts(edit, face, size))
        return;
    if (QComboBox* font = GetFontBox())
        font->setEditText(face);
    if (QComboBox* box = GetSizeBox())
        box->setEditText(size);
}
