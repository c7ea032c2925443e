#pragma once
// Coloured frames just outside a screen rectangle: the record frame of the screen recorder
// (CWndRecord, red when ready, green while recording, yellow when paused) and the highlights
// (CWndHighlight). Both are rings of the border's width, shaped so that every click inside
// them goes through, kept above other windows, dragged by their border with the left button,
// with a menu on the right button. "The screen" is every monitor together.
// User-interface thread only.

#include "platform/framework/CWnd.h"

#include <QColor>
#include <QPoint>

#include <functional>

class QMenu;

namespace record_ids {
constexpr UINT ID_RECORD_FULLSCREEN = 33557;
constexpr UINT ID_RECORD_WINDOW = 33558;
constexpr UINT ID_RECORD_OBJECT = 33559;
constexpr UINT ID_RECORD_REGION = 33560;
constexpr UINT ID_RECORD_ZOOMIN = 33561;
constexpr UINT ID_RECORD_ZOOMOUT = 33562;
constexpr UINT ID_RECORD_50 = 33563;
constexpr UINT ID_RECORD_75 = 33564;
constexpr UINT ID_RECORD_100 = 33565;
constexpr UINT ID_RECORD_125 = 33566;
constexpr UINT ID_RECORD_150 = 33567;
constexpr UINT ID_RECORD_200 = 33568;
constexpr UINT ID_PRESET_400X300 = 33569;
constexpr UINT ID_PRESET_640X480 = 33370;
constexpr UINT ID_PRESET_720X480 = 33371;
constexpr UINT ID_PRESET_800X600 = 33372;
constexpr UINT ID_PRESET_1024X768 = 33373;
constexpr UINT ID_SIZE_HISTORY_FIRST = 3584;
constexpr UINT ID_SIZE_HISTORY_LAST = 3839;
constexpr UINT ID_SIZE_HISTORY_CLEAR = 999;
constexpr UINT kRecordFrameId = 10030;
constexpr UINT_PTR kFollowTimerId = 1001;
constexpr int kPanStep = 16;
} // namespace record_ids

// The sizes a frame keeps: the size that 100 % stands for, the current size and the zoom.
struct RecordFrameSizes
{
    int baseWidth = 0;
    int baseHeight = 0;
    int currentWidth = 0;
    int currentHeight = 0;
    int zoom = 100;
};

// Fits a requested rectangle to the screen and the sizes (rc is changed in place). Without a
// base size (or with resetBase) the rectangle is clipped to the screen and becomes the new 100 %;
// roundFirst rounds that first size down to multiples of 4. With a base size its aspect is kept
// (scaled by the larger ratio) and a result larger than the screen is refused. False for an
// empty or refused rectangle; nothing changes then.
bool FitRecordRect(RECT& rc, RecordFrameSizes& sizes, bool resetBase, bool roundFirst,
                   const RECT& screen);
// Whether the rectangle is the whole screen (no room outside it for a frame).
bool CoversScreen(const RECT& rc, const RECT& screen);
// Every monitor together.
RECT GetRecordScreenRect();

// A ring of m_border pixels around m_rect.
class CRingFrame : public CWnd
{
public:
    CRingFrame();
    ~CRingFrame() override;

    // The rectangle inside the ring, in screen coordinates.
    RECT GetRecordRect() const { return m_rect; }
    int GetBorder() const { return m_border; }
    // Places the ring around the rectangle and shows it; hides it when there is no border or
    // the rectangle is the whole screen.
    void PlaceRing(const RECT& rc);
    virtual QColor RingColour() const = 0;
    // The right button's menu, at the cursor.
    virtual void ShowContextMenu(QPoint global) {}
    // The frame was dragged to a new place.
    virtual void OnDragged(const RECT& rc) { m_rect = rc; }

    static constexpr int kBorder = 3;

protected:
    // Makes the window with the title; FALSE when it cannot be made.
    BOOL CreateRing(const QString& title);

    int m_border = kBorder;
    int m_savedBorder = kBorder;
    RECT m_rect{};
};

class CWndRecord : public CRingFrame
{
public:
    // FALSE without a recorder. The rectangle is clipped to the screen. Without the border the
    // frame does not show until ShowBorder gives it one.
    BOOL Create(RECT rc, void* pRecorder, BOOL bBorder = TRUE);
    void SetRecordRect(RECT& rc);
    // 0 not set, 1 ready, 2 recording, 3 paused.
    void SetState(UINT state);
    UINT GetState() const { return m_state; }
    BOOL OnCommand(UINT nID);
    void SetFollowTimer(UINT period);
    void ShowBorder(BOOL bShow);
    // One follow tick toward the cursor.
    void FollowStep(POINT cursor);
    const RecordFrameSizes& Sizes() const { return m_sizes; }
    int GetZoom() const { return m_sizes.zoom; }

    QColor RingColour() const override;
    void ShowContextMenu(QPoint global) override;
    // The owner dialog, refreshed after every command.
    CWnd* m_pOwner = nullptr;

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    UINT m_state = 0;
    int m_panStep = record_ids::kPanStep;
    bool m_following = false;
    RecordFrameSizes m_sizes;
};

// The frozen-screen picks of the frame's Window, Object and Region commands (1, 2, 3), the
// recorder's (EngineServices); empty when there is none.
RECT PickRecordFrameRect(int kind);
