#pragma once
// Pop-ups in the pack's tests: menus and palettes open a moment after they are asked for.

#include "tests/common/EventSync.h"

#include <QApplication>
#include <QWidget>

namespace packtest {

// The pop-up that opened, once it has; null when none did (the test fails, saying so).
inline QWidget* activePopup()
{
    testsupport::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, "a pop-up to open");
    return QApplication::activePopupWidget();
}

inline void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace packtest
