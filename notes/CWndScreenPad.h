#pragma once
// The window that shows one screen note on the desktop: borderless, above other windows, shaped
// to the note's picture and dragged by it. The right button opens the note's menu, a right
// double-click closes the window (the note stays until a refresh shows it again), a left
// double-click opens the note's editing window.

#include "capturewindows/CWndTransparent.h"

#include <QTimer>

class ScreenNoteItem;

class CWndScreenPad : public CWndTransparent
{
public:
    explicit CWndScreenPad(ScreenNoteItem* note);
    ~CWndScreenPad() override;

    // Makes the window at (x, y); it takes its size from the picture.
    BOOL Create(int x, int y);
    // Translucent at the note's Alpha where a compositing manager runs; otherwise opaque, which
    // is said once a session. A window that no monitor shows goes to (0, 0).
    void SetTranslucency(bool on);
    void ShowContextMenu(int x, int y);
    void OnContextMenu(QWidget* pWnd, int x, int y) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    ScreenNoteItem* GetNote() const { return m_pNote; }

    // The menu waits this long for a second right click before it opens.
    static int MenuDelayMs();

private:
    void OnDoubleClick(Qt::MouseButton button);

    ScreenNoteItem* m_pNote;
    QTimer m_menuDelay;
    QPoint m_menuAt;
    std::unique_ptr<QObject> m_clicks;
};

// Whether the "no compositing manager" message was shown this session (tests reset it).
bool& ScreenPadAlphaMessageShown();
