/*
 * Turns a sub-folder id into a path: the id's text is the key looked up in the profile's "Folder"
 * section, and a non-empty value there wins over the computed default. Setting, resetting and
 * making folders rest on the same lookup, so storing an empty value is the same as having no
 * choice.
 */
#include "settings/DataFolder.h"

#include "platform/base/QuorvexPaths.h"
#include "platform/registry/AppProfile.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

#include <QDir>

namespace {

const char* const kSectionFolder = "Folder";

} // namespace

QString GetDataFolder(UINT nSubFolderId)
{
    const QString name = nSubFolderId ? LoadStringText(nSubFolderId) : QString();
    if (!name.isEmpty()) {
        const QString chosen = appprofile::GetProfileString(kSectionFolder, name);
        if (!chosen.isEmpty())
            return chosen;
    }
    return DefaultDataFolder(nSubFolderId);
}

QString DefaultDataFolder(UINT nSubFolderId)
{
    if (nSubFolderId == ids::IDS_CAPTURE_FOLDER)
        return quorvex::PicturesFolder() + "/" + LoadStringText(ids::AFX_IDS_APP_TITLE);
    return quorvex::DataFolder() + "/" + (nSubFolderId ? LoadStringText(nSubFolderId) : QString());
}

void SetDataFolder(const QString& path, UINT nSubFolderId)
{
    const QString name = LoadStringText(nSubFolderId);
    // An id without text has no key to store under, so the call then changes nothing.
    if (!name.isEmpty())
        appprofile::WriteProfileString(kSectionFolder, name, path);
}

QString ResetDataFolder(UINT nSubFolderId)
{
    SetDataFolder(QString(), nSubFolderId);
    return GetDataFolder(nSubFolderId);
}

bool MakeDefaultDataFolder(UINT nSubFolderId)
{
    const QString folder = GetDataFolder(nSubFolderId);
    const QString name = nSubFolderId ? LoadStringText(nSubFolderId) : QString();
    // The profile is asked again because the path alone does not tell: a user may have chosen the
    // very folder that is the default.
    const bool chosen = !name.isEmpty() && !appprofile::GetProfileString(kSectionFolder, name).isEmpty();
    if (!chosen)
        QDir().mkpath(folder);
    return QDir(folder).exists();
}

QString GetTempFolder(UINT nSubFolderId)
{
    return quorvex::TempFolder() + "/" + (nSubFolderId ? LoadStringText(nSubFolderId) : QString());
}
