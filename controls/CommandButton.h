#pragma once
// A flat tool button of a bar or panel that sends its command to the window owning it.

#include "platform/framework/CWnd.h"

class QToolButton;
class QWidget;

// The theme's icon, or the glyph when the theme has none; the tip is also its accessible name. The
// target finds the button by the command's id, and a click sends WM_COMMAND with it to the target.
QToolButton* NewCommandButton(CWnd* target, QWidget* parent, UINT command, const char* icon,
                              const char* glyph, const QString& tip);
