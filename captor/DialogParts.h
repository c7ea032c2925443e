#pragma once
// Small pieces the capture window's dialogs and pages are built from.

#include "platform/base/WinTypes.h"

#include <QString>

class CWnd;
class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace dialogparts {

// The dialog widget of a dialog window; null before it is made.
QDialog* DialogOf(CWnd& wnd);
// A push button whose accessible name is its text without the mnemonic mark.
QPushButton* Button(const QString& text);
// OK and Cancel that run the dialog's OnOK and OnCancel; they get the ids IDOK and IDCANCEL.
QDialogButtonBox* OkCancel(CWnd& wnd);

} // namespace dialogparts
