#pragma once
// A home whose user unticked "Show Tips on StartUp" in an earlier session, for tests that drive
// the capture window of a plain start and are not about the tip (it would stand over the window).

#include "platform/registry/AppProfile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace programtest {

// The settings of the home given (the test's own when none) keep the tips from the start.
inline void UntickTipsAtStart(const QString& home = {})
{
    const QByteArray own = qgetenv("QUORVEX_HOME");
    if (!home.isEmpty())
        qputenv("QUORVEX_HOME", QFile::encodeName(home));
    appprofile::SetRegistryKey("Quorvex 9");
    appprofile::SetProfileName("Quorvex");
    appprofile::WriteProfileInt("Tip", "StartUp", 1);
    qputenv("QUORVEX_HOME", own);
}

} // namespace programtest
