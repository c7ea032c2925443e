#include "richtext/CButtonDialog.h"

#include "platform/framework/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

CButtonDialog::CButtonDialog(const QString& text, const QString& caption, const QString& buttons,
                             UINT nStyle, const int*)
    : m_strText(text), m_strCaption(caption),
      m_buttons(buttons.isEmpty() ? QStringList() : buttons.split('\n')), m_nStyle(nStyle)
{
}

INT_PTR CButtonDialog::DoModal()
{
    if (m_buttons.isEmpty())
        return m_nCancel >= 0 ? m_nCancel : 0;
    // A test answers in place of a person.
    const PromptAnswerer answerer = SetPromptAnswerer({});
    SetPromptAnswerer(answerer);
    if (answerer) {
        PromptRequest request;
        request.kind = PromptRequest::MessageBox;
        request.text = m_strText;
        request.caption = m_strCaption;
        request.type = m_nStyle;
        request.filter = m_buttons.join('\n');
        const int result = answerer(request).result;
        if (result < 0 || result >= m_buttons.size())
            return m_nCancel >= 0 ? m_nCancel : 0;
        return result;
    }

    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(m_strCaption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* top = new QHBoxLayout;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (m_nStyle & MB_ICONMASK) {
    case MB_ICONHAND: icon = QStyle::SP_MessageBoxCritical; break;
    case MB_ICONQUESTION: icon = QStyle::SP_MessageBoxQuestion; break;
    case MB_ICONEXCLAMATION: icon = QStyle::SP_MessageBoxWarning; break;
    case MB_ICONASTERISK: icon = QStyle::SP_MessageBoxInformation; break;
    default: break;
    }
    if (icon != QStyle::SP_CustomBase) {
        auto* iconLabel = new QLabel;
        iconLabel->setPixmap(dialog.style()->standardIcon(icon).pixmap(32, 32));
        top->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto* label = new QLabel(m_strText);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Wider than 5/8 of the screen, the text wraps and the box grows in height.
    if (const QScreen* screen = dialog.screen())
        label->setMaximumWidth(screen->geometry().width() * 5 / 8);
    top->addWidget(label, 1);
    layout->addLayout(top);
    auto* row = new QHBoxLayout;
    row->addStretch();
    int pressed = m_nCancel >= 0 ? m_nCancel : 0;
    for (int i = 0; i < m_buttons.size(); ++i) {
        auto* button = new QPushButton(m_buttons[i]);
        button->setAccessibleName(QString(m_buttons[i]).remove('&'));
        button->setDefault(i == m_nDefButton);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &pressed, i] {
            pressed = i;
            dialog.done(QDialog::Accepted);
        });
        row->addWidget(button);
        if (i == m_nDefButton)
            button->setFocus();
    }
    row->addStretch();
    layout->addLayout(row);
    if (dialog.exec() != QDialog::Accepted)
        return m_nCancel >= 0 ? m_nCancel : 0;
    return pressed;
}
