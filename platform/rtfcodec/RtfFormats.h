#pragma once
// What an RTF document carries that QTextDocument has no property for. The reader stores it on
// the formats under these ids and the writer reads it back, so a document read and written
// again keeps it. Lengths live in Qt's own pixel values; a twip is an exact fifteenth of a
// pixel, so twips -> pixels -> twips gives back the same whole number.

#include <QTextFormat>

namespace rtf {

// Qt lays a document out in pixels at 96 per inch: 15 twips each.
constexpr double TwipsPerPixel = 15.0;
inline double TwipsToPixels(int twips) { return twips / TwipsPerPixel; }
int PixelsToTwips(double pixels);

enum Property : int {
    // Character: the font's character set and pitch-and-family from the font table.
    CharsetProperty = QTextFormat::UserProperty + 0x5200,
    PitchFamilyProperty,
    // Character: vertical offset in twips (positive raises the text).
    OffsetTwipsProperty,
    // Paragraph: one byte per tab stop, its kind (TabKind) and its leader (TabLeader).
    TabKindsProperty,
    TabLeadersProperty,
    // Image: the picture group exactly as it stood in the file, written back unchanged.
    PictGroupProperty,
    // List: the number of the first item.
    ListStartProperty,
    // Character of HiddenTextObject: the hidden text it stands for.
    HiddenTextProperty,
    // Image: an embedded object's group exactly as it stood in the file, written back unchanged;
    // the image is the object's result picture, or a box naming its class.
    ObjectGroupProperty,
    // Table: a row indent (\trleft) left of the margin, in twips; one at or right of it is the
    // table's left margin.
    RowLeftProperty,
};

// The object type of hidden text: one character that takes no room and draws nothing (no
// handler is registered for it) and carries the text in HiddenTextProperty.
constexpr int HiddenTextObject = QTextFormat::UserObject + 0x52;

enum TabKind : char { TabLeft = 0, TabCenter = 1, TabRight = 2, TabDecimal = 3, TabBar = 4 };
enum TabLeader : char {
    LeaderNone = 0,
    LeaderDots = 1,
    LeaderHyphens = 2,
    LeaderUnderline = 3,
    LeaderThick = 4,
    LeaderEquals = 5,
};

// A table cell's sides, top, left, bottom and right (the order of a row definition's border
// words): the cell format's properties for each side's width, style and brush.
struct CellSide
{
    const char* word; // the row definition's word for the side
    int width, style, brush;
};
inline constexpr CellSide CellSides[4] = {
    {"clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
     QTextFormat::TableCellTopBorderBrush},
    {"clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
     QTextFormat::TableCellLeftBorderBrush},
    {"clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
     QTextFormat::TableCellBottomBorderBrush},
    {"clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
     QTextFormat::TableCellRightBorderBrush},
};

// The ranges the reader clamps to; the writer never writes outside them either.
constexpr int MaxTabStops = 32;
constexpr int MinHalfPoints = 2;    // 1 pt
constexpr int MaxHalfPoints = 3276; // 1638 pt
constexpr int MaxIndentTwips = 31680;
constexpr int MaxSpacingTwips = 31680;
constexpr int MaxOffsetTwips = 31680;

} // namespace rtf
