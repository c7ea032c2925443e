/*
 * Offers every file of a capture to the program's note maker and reports 1 or 0 for the whole
 * output.
 */
#include "outputs/ScreenNoteOutput.h"

#include "options/CaptureResult.h"
#include "outputs/OutputFiles.h"
#include "outputs/OutputServices.h"
#include "platform/base/Ask.h"

namespace {

constexpr const char* kNoScreenNotes = "Screen notes are not available in this version.";

} // namespace

int ScreenNoteOutput(const CaptureResult& result)
{
    const auto& maker = GetOutputServices().screenNote;
    if (!maker) {
        AskMessage(QString::fromLatin1(kNoScreenNotes), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    bool any = false;
    // The maker stands left of the ||, so it still runs for files after the first note.
    for (const QString& file : result.Files)
        any = maker(file, IsImageFilePath(file), result.ScreenPos) || any; // a file that makes no note is skipped
    return any || result.Files.isEmpty() ? 1 : 0;
}
