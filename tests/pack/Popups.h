#pragma once
// Pop-ups in the pack's tests: menus and palettes open a moment after they are asked for.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace packtest {

// The pop-up that opened, waiting up to a second for it; null when none did.
inline QWidget* activePopup()
{
    QWidget* popup = nullptr;
    for (int i = 0; i < 50 && !popup; ++i) {
        QTest::qWait(20);
        popup = QApplication::activePopupWidget();
    }
    return popup;
}

inline void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace packtest
