/*
 * Builds the button row of the dialogs and links Qt's widgets to the CWnd classes, so that a click
 * ends in the dialog's own OnOK or OnCancel.
 */
#include "captor/DialogParts.h"

#include "platform/framework/CDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace dialogparts {

QDialog* DialogOf(CWnd& wnd)
{
    // The cast also gives null for a window that exists but is no QDialog.
    return qobject_cast<QDialog*>(wnd.GetSafeHwnd());
}

QPushButton* Button(const QString& text)
{
    auto* b = new QPushButton(text);
    b->setAccessibleName(QString(text).remove('&'));
    return b;
}

QDialogButtonBox* OkCancel(CWnd& wnd)
{
    auto* box = new QDialogButtonBox;
    QPushButton* ok = Button("OK");
    QPushButton* cancel = Button("Cancel");
    ok->setDefault(true);
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    // The cast is unchecked and the window is captured by reference: it must be a CDialog and
    // outlive the box.
    QObject::connect(ok, &QPushButton::clicked, box, [&wnd] { static_cast<CDialog&>(wnd).OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, box, [&wnd] { static_cast<CDialog&>(wnd).OnCancel(); });
    wnd.SetDlgItem(IDOK, ok);
    wnd.SetDlgItem(IDCANCEL, cancel);
    return box;
}

} // namespace dialogparts
