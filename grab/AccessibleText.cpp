/*
 * Turns what other programs publish over the accessibility bus into text lines or a picture. For a
 * point, the object there is looked up, its selected fields are copied and then joined into one
 * line; the whole-tree variant leaves both steps to UIElementTree. A miss gives empty text or null
 * rather than an error.
 */
#include "grab/AccessibleText.h"

#include "grab/UIElementTree.h"
#include "grab/WindowPicking.h"
#include "platform/access/AccessibleLookup.h"
#include "platform/x11/X11Window.h"
#include "resources/StringTable.h"

namespace {

RECT ToRECT(const QRect& r)
{
    // QRect::right() is the last column inside, RECT's right the first one outside, hence left +
    // width: x 10 and width 30 give 40, not 39.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

AccessibleTextFields FieldsOf(const accessibility::AccessibleObject& object, int flags)
{
    // Fields that are not selected stay empty, and the location stays all zero.
    AccessibleTextFields fields;
    fields.flags = flags;
    if (flags & accessfields::Name)
        fields.name = object.name;
    if (flags & accessfields::Value)
        fields.value = object.value;
    if (flags & accessfields::Description)
        fields.description = object.description;
    if (flags & accessfields::Location)
        fields.location = ToRECT(object.rect);
    return fields;
}

} // namespace

bool IsAccessibleTextAvailable()
{
    return accessibility::AccessibilityBusAvailable();
}

BOOL GetAccessibleFieldsAtPoint(POINT pt, AccessibleTextFields& fields)
{
    const auto object =
        accessibility::AccessibleObjectAt(QPoint(pt.x, pt.y), GetProgramAtPoint(pt));
    if (!object)
        return FALSE;
    // fields.flags is input and must be set before the call; when no object is found, fields is
    // left unchanged.
    fields = FieldsOf(*object, fields.flags);
    return TRUE;
}

void FormatAccessibleText(const AccessibleTextFields& fields, QString& text)
{
    text.clear();
    // The table fixes the order of the parts. Location has no row, so that flag adds nothing to
    // the line.
    const struct
    {
        int bit;
        UINT label;
        const QString& value;
    } parts[] = {{accessfields::Name, accessfields::IDS_NAME_LABEL, fields.name},
                 {accessfields::Value, accessfields::IDS_VALUE_LABEL, fields.value},
                 {accessfields::Description, accessfields::IDS_DESCRIPTION_LABEL,
                  fields.description}};
    for (const auto& part : parts) {
        // An empty field is dropped with its label and tab: name "OK" without a value gives just
        // "OK", a tab and the line end.
        if (!(fields.flags & part.bit) || part.value.isEmpty())
            continue;
        if (fields.flags & accessfields::Labels)
            text += LoadStringText(part.label) + " = ";
        text += part.value + "\t";
    }
    if (!text.isEmpty())
        text += "\r\n";
}

void GetAccessibleTextAtPoint(POINT pt, int flags, QString& text)
{
    text.clear();
    AccessibleTextFields fields;
    fields.flags = flags;
    if (GetAccessibleFieldsAtPoint(pt, fields))
        FormatAccessibleText(fields, text);
}

void GetElementTreeTextAtPoint(POINT pt, QString& text, int flags, BOOL bRecursive)
{
    text.clear();
    UIElementTree tree;
    if (tree.BuildFromPoint(flags, pt.x, pt.y))
        tree.GetText(text, flags, bRecursive != FALSE);
}

QString ReadObjectTextAt(POINT pt, int flags, bool wholeTree)
{
    QString text;
    if (wholeTree)
        GetElementTreeTextAtPoint(pt, text, flags, TRUE);
    else
        GetAccessibleTextAtPoint(pt, flags, text);
    return text;
}

QString GetScreenTextInRect(const RECT& rc)
{
    // This QRect constructor takes the last pixel inside, hence the - 1: a right edge of 100
    // becomes column 99, and the width stays 100.
    const QRect area(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
    QString text;
    for (const QString& shown : accessibility::AccessibleTextsIn(area))
        text += shown + "\r\n";
    return text;
}

CapturedImage CaptureObjectUnderPoint(int selectionMethod, POINT pt, const CCursorOptions& cursor,
                                      COLORREF background)
{
    constexpr int kStoredPoint = 3;
    if (selectionMethod != kStoredPoint)
        return nullptr;
    const x11::WindowId window = x11::WindowFromPoint(pt);
    if (!window)
        return nullptr;
    RECT rc{};
    // The object's rectangle wins when there is one; a failed capture of it returns null without
    // trying the window.
    if (GetAccessibleRectAtPoint(pt, rc))
        return CaptureScreenRect(rc, cursor, background);
    // true asks for the client area, but Alt held down without Shift makes the capture take the
    // whole window.
    return CaptureWindowBitmap(window, true, cursor, background);
}
