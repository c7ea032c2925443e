#pragma once
// The program's web addresses (home, support, contact, tutorials, download), kept in the
// "Settings" section beside the profiles address; their defaults are set when the program is
// built and are empty unless the build names them. A command whose address is empty is grey.
// The update check reads "version.txt" at the home address.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <array>

enum class WebPage
{
    Home,
    Support,
    Contact,
    Tutorials,
    Download,
};

QString GetWebAddress(WebPage page);
// Opens the address with the desktop's browser; false when it is empty or nothing opened it.
bool OpenWebAddress(WebPage page);

using VersionParts = std::array<int, 4>;

// The first line of a version file as "major.minor.build.revision" (parts not given count as
// 0); false for anything else: text that is no version, a part above 65535, bytes that are no
// text.
bool ParseVersionLine(const QByteArray& body, VersionParts& version);

struct UpdateCheckResult
{
    enum Kind
    {
        Newer,  // the server holds a newer version
        Latest, // ours is as new or newer
        Failed, // the reason says why (the server's answer, no version in its file, no server)
    };
    Kind kind = Failed;
    QString reason;
    VersionParts server{};
};

// Reads "version.txt" resolved against the home address (at most 4 KiB, 10 seconds to connect;
// the progress window's Cancel ends it) and compares it with ours.
UpdateCheckResult CheckForUpdate(const QString& homeAddress, const VersionParts& ours);
