#pragma once
// Lets a window be given a size beyond its own limits for a fixed-size capture: while bound, the
// window's size limits are lifted; Release puts back its limits and its place and size.

#include "platform/base/WinTypes.h"
#include "platform/x11/X11Display.h"

#include <vector>

class ResizeHook
{
public:
    ResizeHook() = default;
    ~ResizeHook() { Release(); }
    ResizeHook(const ResizeHook&) = delete;
    ResizeHook& operator=(const ResizeHook&) = delete;

    // Binds the window and keeps its rectangle; false when it is not a window.
    bool Load(x11::WindowId hWnd, int flag);
    // Unbinds, restoring the kept limits and rectangle and showing the window.
    void Release();

    x11::WindowId GetWindow() const { return m_hWnd; }
    const RECT& GetKeptRect() const { return m_rcWindow; }

private:
    x11::WindowId m_hWnd = 0;
    RECT m_rcWindow{0, 0, 0, 0};
    std::vector<long> m_sizeHints;
    bool m_hadSizeHints = false;
};
