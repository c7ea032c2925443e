/*
 * Lifts a window's size limits on Load and puts them back on Release, together with its rectangle.
 */
#include "grab/ResizeHook.h"

#include "platform/x11/X11Window.h"

bool ResizeHook::Load(x11::WindowId hWnd, int)
{
    // A hook holds one window at a time, so an earlier one is restored first.
    Release();
    RECT rc;
    if (!hWnd || !x11::GetClientRect(hWnd, rc))
        return false;
    m_hWnd = hWnd;
    m_rcWindow = rc;
    m_sizeHints = x11::GetSizeHints(hWnd, m_hadSizeHints);
    x11::RemoveSizeLimits(hWnd);
    return true;
}

void ResizeHook::Release()
{
    if (!m_hWnd)
        return;
    const x11::WindowId hWnd = m_hWnd;
    m_hWnd = 0;
    // The window may have closed while bound; then nothing is left to restore.
    if (!x11::IsWindow(hWnd))
        return;
    x11::SetSizeHints(hWnd, m_sizeHints, m_hadSizeHints);
    x11::MoveWindow(hWnd, m_rcWindow);
    x11::ShowWindow(hWnd, x11::ShowCommand::Show);
}
