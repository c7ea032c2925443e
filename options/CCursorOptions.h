#pragma once
// How a capture shows the mouse cursor: not at all, the cursor on the screen, a standard cursor
// or one from a cursor file; and the drawing of it into a captured image (also used by the
// recorder and the cursor page's preview).

#include "platform/base/DispatchProperties.h"
#include "platform/base/WinTypes.h"
#include "platform/x11/X11Cursor.h"

#include <QString>

class FCObjImage;
template <class T> class OptionFields;

class CCursorOptions
{
public:
    enum Method { NoCursor = 0, ActualCursor = 1, StandardCursor = 2, FileCursor = 3 };

    CCursorOptions() = default;
    virtual ~CCursorOptions() = default;

    // "CursorFile", "CursorID" and "CursorMethod", in that order; the first failure ends with
    // false. Save creates the key; Load fails when it is missing.
    virtual BOOL Save(const QString& key);
    virtual BOOL Load(const QString& key);

    // The standard cursor table's system cursor at CursorID; 0 outside the table.
    int GetStandardCursorId() const;
    // The cursor to draw, by CursorMethod; null for none.
    x11::CursorHandle GetCursorIcon() const;
    // The cursor cell size of the system.
    BOOL InitCursorSize();
    // Draws the cursor with its hot spot at (x, y), everything scaled; true even when there is
    // no cursor to draw.
    BOOL DrawCursor(FCObjImage& dc, int x, int y, float fScaleX, float fScaleY);

    static const OptionFields<CCursorOptions>& Fields();
    static const DispatchTable<CCursorOptions>& Dispatch();

    QString CursorFile;
    int CursorID = 0;
    int CursorMethod = ActualCursor;
    int m_nCursorWidth = 0;
    int m_nCursorHeight = 0;
};

// The standard cursor table: index to system cursor id.
constexpr int kStandardCursorCount = 10;
extern const int kStandardCursors[kStandardCursorCount];

// The cursor of the window under a screen point: on X the server shows one cursor for all
// clients, so it is the cursor on the screen now.
x11::CursorHandle GetCursorAtPoint(POINT pt);

// Draws a cursor image into a 24- or 32-bit image with its top-left corner at (left, top),
// inside a cell of width × height (already scaled), each source pixel enlarged by the scales.
// Clipped to the image; the cursor is blended by its alpha and inverts where it says so.
void DrawCursorImage(FCObjImage& dc, const x11::CursorImage& cursor, int left, int top,
                     int width, int height, float fScaleX = 1.0f, float fScaleY = 1.0f);
