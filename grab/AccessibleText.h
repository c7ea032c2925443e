#pragma once
// The text of the objects other programs show (buttons, fields, lists), read through the
// accessibility bus as the text capture writes it: one line per object with the chosen fields,
// and the picture of the object at a stored point. User-interface thread only; each read asks
// the program over the bus and may take a moment.

#include "grab/CaptureScreen.h"
#include "platform/base/WinTypes.h"

#include <QString>

class CCursorOptions;

namespace accessfields {
constexpr int Name = 1;
constexpr int Value = 2;
constexpr int Description = 4;
constexpr int Location = 0x40;
// Each field is written as its label, " = " and its text.
constexpr int Labels = 0x80;

constexpr UINT IDS_VALUE_LABEL = 42808;
constexpr UINT IDS_DESCRIPTION_LABEL = 42809;
constexpr UINT IDS_NAME_LABEL = 42810;
} // namespace accessfields

// The fields of one object, those the flags select.
struct AccessibleTextFields
{
    int flags = 0;
    QString name;
    QString value;
    QString description;
    RECT location{};
};

// Whether an accessibility bus answers: without one no other program's objects can be read.
bool IsAccessibleTextAvailable();

// The fields of the deepest object at the point, in the program on top there; FALSE when no
// program publishes an object there.
BOOL GetAccessibleFieldsAtPoint(POINT pt, AccessibleTextFields& fields);
// One line: name, value and description as selected, each (labelled when asked) followed by a
// tab, empty fields left out; a line with anything in it ends with "\r\n".
void FormatAccessibleText(const AccessibleTextFields& fields, QString& text);
// The line of the object at the point; empty when there is none.
void GetAccessibleTextAtPoint(POINT pt, int flags, QString& text);
// The line of the object at the point and, when recursive, those of everything below it, parents
// before children. An item of a list or menu stands for the whole list.
void GetElementTreeTextAtPoint(POINT pt, QString& text, int flags, BOOL bRecursive);
// What the object text input reads at the point: with the whole tree, the object's lines and
// those of everything below it, else the object's own line.
QString ReadObjectTextAt(POINT pt, int flags, bool wholeTree);

// The texts shown inside the screen rectangle, one per line ("\r\n"), program by program.
QString GetScreenTextInRect(const RECT& rc);

// The object input's picture by its selection method: for 3, the object at the stored point
// (its own rectangle, or the client area of the window there when it publishes no object); null
// for any other method and where there is no window.
CapturedImage CaptureObjectUnderPoint(int selectionMethod, POINT pt, const CCursorOptions& cursor,
                                      COLORREF background);
