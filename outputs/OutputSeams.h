#pragma once
// What tests replace in the outputs: the printer a job goes to. The program uses the defaults.
// Set on the user-interface thread while no output runs.

#include "platform/base/ProcessWide.h"

#include <functional>

class QPrinter;

struct OutputSeams
{
    // Sets up the printer for a job (true when there is one). Empty: the system's default
    // printer; tests print to a PDF file instead.
    std::function<bool(QPrinter& printer)> printerSetup;
};

inline void SetOutputSeams(OutputSeams seams)
{
    ProcessWide<OutputSeams>() = std::move(seams);
}
inline const OutputSeams& GetOutputSeams()
{
    return ProcessWide<OutputSeams>();
}
