#pragma once
// The window a network output shows while it transfers: the outputs open no windows, so the
// program makes it (OutputServices::transferProgress).

#include "platform/base/WinTypes.h"

#include <QString>

#include <functional>
#include <memory>

class TransferProgressWindow
{
public:
    virtual ~TransferProgressWindow() = default;
    // What is being sent and how far it is (total 0: unknown). User-interface thread only.
    virtual void Update(const QString& text, qint64 done, qint64 total) = 0;
    // The file being handled and how many of the total are done, for work counted in files.
    virtual void UpdateFiles(const QString& path, int done, int total) { Update(path, done, total); }
    // Whether the user pressed Cancel.
    virtual bool Cancelled() const = 0;
};

// Makes the window of a dialog resource (the FTP progress window is 32356) with its caption.
using TransferProgressMaker =
    std::function<std::unique_ptr<TransferProgressWindow>(UINT dialogId, const QString& caption)>;

// The program's window for the transfer; none without one.
std::unique_ptr<TransferProgressWindow> MakeTransferProgressWindow(UINT dialogId,
                                                                   const QString& caption);
