#pragma once
// The button row of the editor's dialogs: OK (the default) and, when asked, Cancel, running the
// dialog's OnOK and OnCancel; they get the ids IDOK and IDCANCEL.

#include <QDialogButtonBox>

class CDialog;

QDialogButtonBox* DialogButtons(CDialog& dlg, bool withCancel = true);
