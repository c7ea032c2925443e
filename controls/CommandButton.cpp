/*
 * Builds a tool button whose click handler keeps the raw target pointer, so the target must be
 * non-null and outlive the button.
 */
#include "controls/CommandButton.h"

#include <QIcon>
#include <QToolButton>

QToolButton* NewCommandButton(CWnd* target, QWidget* parent, UINT command, const char* icon,
                              const char* glyph, const QString& tip)
{
    auto* button = new QToolButton(parent);
    const QIcon themed = QIcon::fromTheme(icon);
    if (themed.isNull())
        button->setText(glyph);
    else
        button->setIcon(themed);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    target->SetDlgItem(int(command), button);
    // With the button as context, Qt drops the connection when the button is destroyed.
    QObject::connect(button, &QToolButton::clicked, button,
                     [target, command] { target->SendMessage(WM_COMMAND, WPARAM(command), 0); });
    return button;
}
