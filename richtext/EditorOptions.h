#pragma once
// The editor's process-wide options: measurement units, page margins and frame placement,
// automatic word selection, and one option set per kind of document (its bar layout and
// word-wrap mode). Reading and writing them against the profile lives here too.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

#include <array>

template <class T> class OptionFields;

struct MeasureUnit
{
    int m_nTPU;        // twips per unit
    int m_nSmallDiv;
    int m_nMediumDiv;
    int m_nLargeDiv;
    int m_nMinMove;
    UINT m_nAbbrevID;
    BOOL m_bSpaceAbbrev;
    QString m_strAbbrev;
};

// The seven rows: inches, centimetres, points, picas, and three more spellings of inches.
constexpr int MeasureUnitCount = 7;
std::array<MeasureUnit, MeasureUnitCount>& MeasureUnits();

// A bar layout: which bars a frame shows. Stored as our own record ("QVBL", count, then
// id and visibility of each bar); an empty layout means every bar shows.
struct CDockState
{
    struct Bar
    {
        UINT id;
        bool visible;
    };
    QList<Bar> m_arrBarInfo;

    QByteArray Save() const;
    // False (and the layout left empty) for bytes that are not a layout.
    bool Load(const QByteArray& bytes);
};

struct DocTypeOptions
{
    explicit DocTypeOptions(int nDefWrap = 0) : m_nWordWrap(nDefWrap), m_nDefWrap(nDefWrap) {}
    CDockState m_ds1; // the editor frame's bars
    CDockState m_ds2; // the second set of an in-place frame
    int m_nWordWrap;  // 0 no wrap, 1 to window, 2 to ruler
    int m_nDefWrap;

    // Layouts from "Layout2" and "LayoutAux2" (one missing leaves the layout held, one that is
    // not a layout empties it), the mode from "Wrap" (default when absent or out of range).
    void Load(const QString& section);
    void Save(const QString& section) const;
    static const OptionFields<DocTypeOptions>& Fields();
};

// Option-set rows.
enum { OptText = 0, OptRtf, OptWord6, OptWrite, OptInPlace, OptOther, OptCount };

// left(), top(), right(), bottom(): the margins of a new page in twips.
inline constexpr QRect kDefaultPageMargin{QPoint(1800, 1440), QPoint(1800, 1440)};

struct EditorGlobalState
{
    EditorGlobalState();

    QFont m_defaultFont;
    // left(), top(), right(), bottom() are the four margins in twips.
    QRect m_rectPageMargin = kDefaultPageMargin;
    QRect m_rectInitialFrame;                      // empty: the frame chooses
    BOOL m_bMaximized = FALSE;
    BOOL m_bWordSel = TRUE;
    std::array<DocTypeOptions, OptCount> m_optionTemplate;
    int m_nUnits = 0;

    const MeasureUnit& GetUnit() const;
};

EditorGlobalState& theEditorState();

// Measurements typed in the editor's dialogs: a number and an optional unit abbreviation.
bool ParseMeasurement(const QString& text, int& twips);
// twips in the current unit with at most nDecimal decimals, trailing zeros dropped.
QString FormatMeasurement(int twips, int nDecimal);
