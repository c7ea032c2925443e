#pragma once
// Files dropped on a folder of the shell list or the folder tree. The keys decide: Ctrl copies,
// Shift moves, Ctrl+Shift makes symbolic links; with neither, files move within one file system
// and are copied across. What the drag's source allows limits the choice (a source offering only
// a copy gets a copy). A drag begun with the right button asks first (Move to here, Copy to here,
// Cancel). Only local files travel: other addresses in a payload are left out.

#include "platform/base/WinTypes.h"

#include <QString>
#include <QStringList>

class CDD_OleDropTargetInfo;
class QMimeData;

class CIEShellDragDrop
{
public:
    virtual ~CIEShellDragDrop() = default;

    // Each sets the record's effect, its input being the effects the source allows; false when
    // the folder takes no drop (not a folder the user may write in).
    virtual bool Drop(CDD_OleDropTargetInfo& info, const QString& folder);
    virtual bool DragOver(CDD_OleDropTargetInfo& info, const QString& folder);
    virtual bool DragEnter(CDD_OleDropTargetInfo& info, const QString& folder);
    virtual bool DragLeave(CDD_OleDropTargetInfo& info) { return false; }

    // The local paths of a payload, in order.
    static QStringList DroppedPaths(const QMimeData* data);
    // The effect of dropping the paths into the folder with those keys, within the allowed
    // effects; 0 when nothing would happen (a folder into itself, files already there).
    static DWORD ChooseEffect(DWORD keyState, DWORD allowed, const QStringList& paths, const QString& folder);
    // Copies, moves or links the paths into the folder; false when any of them failed (the
    // failure was shown).
    static bool Transfer(DWORD effect, const QStringList& paths, const QString& folder);
    // Whether the payload is a drag begun with the right button.
    static bool IsRightButtonDrag(const QMimeData* data);
};
