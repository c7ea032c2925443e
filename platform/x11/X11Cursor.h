#pragma once
// Mouse cursors as images: the cursor the server shows now (XFixes), the standard shapes, and
// cursors read from Windows cursor files (.cur, and the first frame of an .ani).

#include "platform/base/WinTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace x11 {

struct CursorImage
{
    int width = 0;
    int height = 0;
    int xhot = 0;
    int yhot = 0;
    // Premultiplied 0xAARRGGBB, rows top down.
    std::vector<uint32_t> argb;
    // Per pixel, non-zero where the cursor inverts the screen (monochrome cursor files); empty
    // when no pixel does.
    std::vector<uint8_t> invert;
};

// A cursor handle: shared, so a cached cursor can be handed out without copying.
using CursorHandle = std::shared_ptr<const CursorImage>;

// The system's standard cursor ids (platform/base/WinTypes.h).
using ::IDC_ARROW;
using ::IDC_IBEAM;
using ::IDC_WAIT;
using ::IDC_CROSS;
using ::IDC_UPARROW;
using ::IDC_SIZENWSE;
using ::IDC_SIZENESW;
using ::IDC_SIZEWE;
using ::IDC_SIZENS;
using ::IDC_SIZEALL;

// The cursor shown on the screen now; null without a server or XFixes.
CursorHandle GetCurrentCursor();
// The pointer's position on the screen.
bool GetCursorPos(POINT& pt);
// A standard cursor drawn from the server's cursor font; null for an unknown id.
CursorHandle LoadStandardCursor(int id);
// A Windows cursor file (.cur, or .ani whose first frame is taken); null when it cannot be read.
CursorHandle LoadCursorFromFile(const QString& path);
// The same from bytes already in memory.
CursorHandle CursorFromFileData(const QByteArray& data);
// The size of a cursor cell: the largest cursor the system draws without scaling.
int GetCursorCellSize();

} // namespace x11
