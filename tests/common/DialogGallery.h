#pragma once
// Dialogs and pages as a person meets them: a screenshot of each for a person to look at, and the
// controls a screen reader could not name.

#include "platform/framework/CWnd.h"
#include "platform/framework/WindowMessages.h"
#include "tests/common/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace gallery {

// The ids of the controls of the window, visible in it, whose accessible name is empty: what a
// screen reader says for them (the name given, else the text of a button, else the label that is
// the control's buddy).
inline std::vector<int> UnnamedControls(CWnd* wnd)
{
    std::vector<int> unnamed;
    QWidget* window = wnd->GetSafeHwnd();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const int id = GetDlgCtrlID(w);
        if (!id || !w->isVisibleTo(window) || qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.push_back(id);
    }
    return unnamed;
}

// A file name made of the words of a caption.
inline QString FileWord(const QString& caption)
{
    QString word = caption;
    word.remove('&');
    word.replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
    return word.toLower();
}

// Shows the window as it would open, lets it lay itself out and saves a picture of it.
inline void Shoot(QWidget* window, const QString& name)
{
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(testsupport::ArtifactPath(name))) << name.toStdString();
}

} // namespace gallery
