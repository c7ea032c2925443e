#pragma once
// What tests replace in the outputs: the printer a job goes to, the office helper. The program
// uses the defaults. Set on the user-interface thread while no output runs.

#include "platform/base/ProcessWide.h"

#include <QString>

#include <functional>

class QPrinter;

struct OutputSeams
{
    // Sets up the printer for a job (true when there is one). Empty: the system's default
    // printer; tests print to a PDF file instead.
    std::function<bool(QPrinter& printer)> printerSetup;
    // The office outputs' interpreter and helper script (empty: Debian's python3 and the
    // program's helper) and their time limit in milliseconds (0: two minutes).
    QString officeInterpreter;
    QString officeHelper;
    int officeTimeLimitMs = 0;
};

inline void SetOutputSeams(OutputSeams seams)
{
    ProcessWide<OutputSeams>() = std::move(seams);
}
inline const OutputSeams& GetOutputSeams()
{
    return ProcessWide<OutputSeams>();
}
