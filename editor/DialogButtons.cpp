/*
 * Builds a dialog's button row and wires each button straight to the dialog's own handler,
 * registering it under its standard id.
 */
#include "editor/DialogButtons.h"

#include "platform/framework/CDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace {

QPushButton* AddButton(QDialogButtonBox* box, const QString& text,
                       QDialogButtonBox::ButtonRole role)
{
    auto* b = new QPushButton(text);
    b->setAccessibleName(text);
    // The box takes ownership of the button.
    box->addButton(b, role);
    return b;
}

} // namespace

QDialogButtonBox* DialogButtons(CDialog& dlg, bool withCancel)
{
    // The box has no parent yet; the caller places it in the dialog. The click handlers hold dlg
    // by reference, so it must outlive the box.
    auto* box = new QDialogButtonBox;
    QPushButton* ok = AddButton(box, QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, box, [&dlg] { dlg.OnOK(); });
    dlg.SetDlgItem(IDOK, ok);
    if (withCancel) {
        QPushButton* cancel =
            AddButton(box, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        QObject::connect(cancel, &QPushButton::clicked, box, [&dlg] { dlg.OnCancel(); });
        dlg.SetDlgItem(IDCANCEL, cancel);
    }
    return box;
}
