#pragma once
// The program's window for a network transfer: the transfer window, shown at once, whose Cancel
// the transfer reads between its updates. What OutputServices::transferProgress makes.

#include "outputs/TransferProgress.h"

std::unique_ptr<TransferProgressWindow> ShowTransferProgress(UINT dialogId, const QString& caption);
