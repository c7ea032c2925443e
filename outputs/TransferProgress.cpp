/*
 * Asks the program's installed maker for the progress window; callers must cope with null when
 * there is none.
 */
#include "outputs/TransferProgress.h"

#include "outputs/OutputServices.h"

std::unique_ptr<TransferProgressWindow> MakeTransferProgressWindow(UINT dialogId,
                                                                   const QString& caption)
{
    const TransferProgressMaker& maker = GetOutputServices().transferProgress;
    return maker ? maker(dialogId, caption) : nullptr;
}
