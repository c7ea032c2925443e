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

// The system's standard cursor ids.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_UPARROW = 32516;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;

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
