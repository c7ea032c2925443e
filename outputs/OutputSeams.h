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
    // program's helper), and in milliseconds how long a run goes on without telling anything
    // new while its processes use no processor time (0: a minute), and without telling anything
    // new however busy they are (0: ten minutes).
    QString officeInterpreter;
    QString officeHelper;
    int officeStallMs = 0;
    int officeQuietMs = 0;
};

inline void SetOutputSeams(OutputSeams seams)
{
    ProcessWide<OutputSeams>() = std::move(seams);
}
inline const OutputSeams& GetOutputSeams()
{
    return ProcessWide<OutputSeams>();
}
