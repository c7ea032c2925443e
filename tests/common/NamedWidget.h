#pragma once
// Finding a window's control as a person (or a screen reader) names it: by its accessible name.

#include <QString>
#include <QWidget>

namespace testsupport {

template <class T> T* Named(QWidget& root, const QString& name)
{
    for (T* w : root.findChildren<T*>())
        if (w->accessibleName() == name)
            return w;
    return nullptr;
}

// The first control below the root with the name that is on show (hidden pages keep theirs).
template <class W = QWidget> W* ShownNamed(QWidget* root, const QString& name)
{
    for (W* w : root->findChildren<W*>())
        if (w->accessibleName() == name && w->isVisible())
            return w;
    return nullptr;
}

} // namespace testsupport
