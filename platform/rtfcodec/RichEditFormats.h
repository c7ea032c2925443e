#pragma once
// The editor's character and paragraph formats in twips, as its dialogs, defaults and
// plain-format test use them, mapped to and from Qt's text formats. A field counts only where
// its mask bit is set; reading a selection sets the bits of the properties that are the same
// throughout it.

#include "platform/base/WinTypes.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <array>

class QTextCursor;

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_PROTECTED = 0x00000010;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFE_BOLD = CFM_BOLD;
constexpr DWORD CFE_ITALIC = CFM_ITALIC;
constexpr DWORD CFE_UNDERLINE = CFM_UNDERLINE;
constexpr DWORD CFE_STRIKEOUT = CFM_STRIKEOUT;
constexpr DWORD CFE_PROTECTED = CFM_PROTECTED;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr DWORD PFM_NUMBERING = 0x00000020;
constexpr DWORD PFM_SPACEBEFORE = 0x00000040;
constexpr DWORD PFM_SPACEAFTER = 0x00000080;
constexpr DWORD PFM_LINESPACING = 0x00000100;
constexpr DWORD PFM_OFFSETINDENT = 0x80000000;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;
constexpr WORD PFA_JUSTIFY = 4;
constexpr WORD PFN_BULLET = 1;
constexpr int MAX_TAB_STOPS = 32;

struct CHARFORMAT2
{
    UINT cbSize = 84;
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0; // twips
    LONG yOffset = 0; // twips, positive raises
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    QString szFaceName; // at most 31 characters
};

struct PARAFORMAT2
{
    UINT cbSize = 188;
    DWORD dwMask = 0;
    WORD wNumbering = 0;
    WORD wReserved = 0;
    LONG dxStartIndent = 0; // first line, from the left edge
    LONG dxRightIndent = 0;
    LONG dxOffset = 0; // the other lines, from the first line's indent
    WORD wAlignment = PFA_LEFT;
    int16_t cTabCount = 0;
    std::array<LONG, MAX_TAB_STOPS> rgxTabs{}; // twips; the kind in bits 24-27, leader 28-31
    LONG dySpaceBefore = 0;
    LONG dySpaceAfter = 0;
};

// Qt's format of the masked fields. Unmasked properties are left out, so that merging the
// result changes only what the mask names.
QTextCharFormat CharFormatToQt(const CHARFORMAT2& cf);
CHARFORMAT2 CharFormatFromQt(const QTextCharFormat& f);
QTextBlockFormat ParaFormatToQt(const PARAFORMAT2& pf);
PARAFORMAT2 ParaFormatFromQt(const QTextBlockFormat& f, bool inBulletList = false);

// The selection's format; the mask holds what is the same throughout (the format at the caret
// when nothing is selected).
CHARFORMAT2 GetSelectionCharFormat(const QTextCursor& cursor);
PARAFORMAT2 GetSelectionParaFormat(const QTextCursor& cursor);
// Applies the masked fields to the selection (or the caret's format, or its paragraphs).
void SetSelectionCharFormat(QTextCursor& cursor, const CHARFORMAT2& cf);
void SetSelectionParaFormat(QTextCursor& cursor, const PARAFORMAT2& pf);
