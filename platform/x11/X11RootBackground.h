#pragma once
// The desktop picture of a bare X server: a pixmap set as the root window's background and named
// by the two root properties other clients read (_XROOTPMAP_ID, ESETROOT_PMAP_ID). The pixmap
// outlives the connection that made it (RetainPermanent); the one it replaces is freed.

#include <QImage>
#include <QSize>
#include <QString>

namespace x11 {

// The size of the default screen; empty without an X server.
QSize RootSize();

// Makes the screen-sized picture the root background. False, with the reason, when there is no
// X server or the server refused a request.
bool SetRootBackground(const QImage& screenImage, QString* reason = nullptr);

// Takes the picture away: the root shows its plain colour and the properties are removed.
bool ClearRootBackground(QString* reason = nullptr);

} // namespace x11
