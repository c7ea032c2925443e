#pragma once
// Highlights: coloured rings that outline a window, a screen object or a region until the user
// closes them. Each takes the next child id from 10030 on and the default colour of the moment
// it is made (magenta until Highlight Color... changes it). The first rectangle is rounded down
// to multiples of 4 pixels and its aspect kept from then on.
// User-interface thread only.

#include "capturewindows/CWndRecord.h"

#include <functional>
#include <vector>

namespace highlight_ids {
constexpr UINT ID_HIGHLIGHT_REGION = 33321;
constexpr UINT ID_HIGHLIGHT_OBJECT = 33322;
constexpr UINT ID_HIGHLIGHT_COLOR = 33323;
constexpr UINT ID_HIGHLIGHT_WINDOW = 33326;
constexpr UINT ID_HIGHLIGHT_CLOSE = 33310;
constexpr UINT kFirstHighlightId = 10030;
constexpr COLORREF kDefaultColour = 0x00FF00FF; // magenta
} // namespace highlight_ids

class CWndHighlight : public CRingFrame
{
public:
    CWndHighlight();
    ~CWndHighlight() override; // leaves the list of open highlights

    virtual BOOL Create(RECT rc);
    void SetHighlightRect(RECT& rc);
    BOOL OnCommand(UINT nID);
    QColor RingColour() const override;
    void ShowContextMenu(QPoint global) override;

    COLORREF m_colour;
    UINT m_nID = 0;
    RecordFrameSizes m_sizes;

protected:
    void PostNcDestroy() override;
};

// Lets the user pick by kind (1 window, 2 object, 3 region) and outlines the result; none when
// the pick was cancelled or empty.
CWndHighlight* CreateHighlightWindow(int kind);
// The colour dialog, opened on black; the chosen colour is for highlights made afterwards.
void ChooseHighlightColor();
COLORREF GetHighlightDefaultColor();

// Every highlight made by CreateHighlightWindow and still open.
const std::vector<CWndHighlight*>& GetOpenHighlights();
void CloseAllHighlights();

// A highlight's rectangle is picked live on the screen (tests replace the pick through
// EngineSeams). Colours are chosen through Ask: a Color request starting at "#000000".
// The next child id (tests start over).
void ResetHighlightIds();
