#pragma once
// Which window, object or program lies at a point of the live screen, found without a window of
// our own: the look-ups behind the window options' selection methods, the application windows
// found or started by kind, and the input grab a live pick holds. The live picks themselves,
// with their dimming and frame windows, are capturewindows/LivePicking.h.

#include "platform/base/WinTypes.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/x11/X11Display.h"

#include <QString>
#include <QStringList>

#include <vector>

// A pick the user cancelled.
inline constexpr x11::WindowId kPickCancelled = x11::WindowId(-1);

// How the window options choose their window (the same fields and meanings as theirs): the
// capture layer fills one from its options.
struct WindowChoice
{
    int SelectionMethod = 0; // 0 frozen screen, 1 live pick, 2 window tree, 3 active, 4 application,
                             // 5 the window at a point, 6 a stored window id
    int MSOfficeWindow = 0;
    int XPos = 0;
    int YPos = 0;
    int Handle = 0;
};

// The target window by the options' selection method, for the methods that open no window (3 to
// 6; capturewindows/WindowInputs.h adds the frozen screen, the live pick and the window tree);
// kPickCancelled when the user cancelled, 0 when there is none or the method is not one of these.
x11::WindowId FindWindowByChoice(const WindowChoice& options);

// The program's own windows lying over the screen while the user points (a live pick's dimming
// window): the window at a point is looked for below them. Added when shown, removed when gone.
void AddLookThroughWindow(x11::WindowId window);
void RemoveLookThroughWindow(x11::WindowId window);
// The window at the point, below the look-through windows and the extra ones.
x11::WindowId WindowAtPointLookingThrough(POINT pt, std::vector<x11::WindowId> extra = {});

// The screen rectangle of the accessible object at the point, in the program whose window is on
// top there; FALSE and an empty rectangle when there is none.
BOOL GetAccessibleRectAtPoint(POINT pt, RECT& rc);
// The process whose window is on top at the point (our own overlays looked through); 0 for none.
qint64 GetProgramAtPoint(POINT pt);

// An application by kind (0 Writer, 1 Calc, 3 Impress, 4 Base, 6 Draw, 8 GIMP), found by its
// window class or started from its desktop entry: the window, 0 when it did not appear within
// ten seconds, kPickCancelled when it was neither found nor started.
x11::WindowId FindApplicationWindow(int kind);

bool IsValidOtherWindow(x11::WindowId reference, x11::WindowId window);
QString GetWindowClassString(x11::WindowId window);
QString GetWindowTextString(x11::WindowId window);

// While it lives the pointer's buttons and the keyboard are the program's, so that the last click
// and Esc of a live pick never reach the window below.
class PickInputGrab
{
public:
    PickInputGrab();
    ~PickInputGrab();
    PickInputGrab(const PickInputGrab&) = delete;
    PickInputGrab& operator=(const PickInputGrab&) = delete;

private:
    bool m_pointer = false;
    bool m_keyboard = false;
};
