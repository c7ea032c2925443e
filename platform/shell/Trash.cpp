// GIO goes first: its headers use a name that Qt's headers define as a keyword.
#include <gio/gio.h>

#include "platform/shell/FileEngine.h"
#include "platform/shell/ShellLog.h"

#include <cerrno>

namespace shell {

// GIO writes the trash entry's path escaped as the freedesktop trash format asks, which other
// trash tools read back exactly.
bool MoveToTrash(const std::string& path, int* error)
{
    GFile* file = g_file_new_for_path(path.c_str());
    GError* gerror = nullptr;
    const bool ok = g_file_trash(file, nullptr, &gerror);
    if (!ok && error) {
        if (gerror && gerror->domain == G_IO_ERROR && gerror->code == G_IO_ERROR_NOT_SUPPORTED)
            *error = ENOTSUP;
        else if (gerror && gerror->domain == G_IO_ERROR && gerror->code == G_IO_ERROR_NOT_FOUND)
            *error = ENOENT;
        else if (gerror && gerror->domain == G_IO_ERROR &&
                 gerror->code == G_IO_ERROR_PERMISSION_DENIED)
            *error = EACCES;
        else
            *error = EIO;
    }
    if (gerror) {
        qCWarning(lcShell).noquote() << "trash:" << QString::fromStdString(path) << gerror->message;
        g_error_free(gerror);
    }
    g_object_unref(file);
    return ok;
}

} // namespace shell
