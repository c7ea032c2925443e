#include "outputs/TransferProgress.h"

#include <mutex>

namespace {
std::mutex g_lock;
TransferProgressMaker g_maker;
} // namespace

void SetTransferProgressMaker(TransferProgressMaker maker)
{
    std::lock_guard lock(g_lock);
    g_maker = std::move(maker);
}

bool HasTransferProgressMaker()
{
    std::lock_guard lock(g_lock);
    return bool(g_maker);
}

std::unique_ptr<TransferProgressWindow> MakeTransferProgressWindow(UINT dialogId,
                                                                   const QString& caption)
{
    TransferProgressMaker maker;
    {
        std::lock_guard lock(g_lock);
        maker = g_maker;
    }
    return maker ? maker(dialogId, caption) : nullptr;
}
