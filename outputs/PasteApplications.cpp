/*
 * Answers what the program knows about the applications a capture can be pasted into, from one
 * fixed table. The caption and the refusal text both go through FindPasteApplication, so a kind
 * without an entry gives an empty string in either.
 */
#include "outputs/PasteApplications.h"

#include "outputs/Ids.h"
#include "resources/StringTable.h"

using namespace outputids;

namespace {

// The numbers 0 to 8 pair with commands 40014 to 40022 just as in the one-click table, so the two
// have to change together.
constexpr PasteApplication kApplications[] = {
    {0, 40014, ID_OUTPUT_WORD, 14, true},       {1, 40015, ID_OUTPUT_EXCEL, 15, true},
    {2, 40016, ID_OUTPUT_OUTLOOK, 16, false},   {3, 40017, ID_OUTPUT_POWERPOINT, 17, true},
    {4, 40018, ID_OUTPUT_ACCESS, 18, false},    {5, 40019, ID_OUTPUT_FRONTPAGE, 19, false},
    {6, 40020, ID_OUTPUT_VISIO, 20, true},      {7, 40021, ID_OUTPUT_ONENOTE, 21, false},
    {8, 40022, ID_OUTPUT_PHOTOSHOP, 24, true},
};

} // namespace

std::span<const PasteApplication> PasteApplications()
{
    return kApplications;
}

const PasteApplication* FindPasteApplication(int kind)
{
    for (const PasteApplication& application : kApplications)
        if (application.kind == kind)
            return &application;
    return nullptr;
}

QString PasteApplicationCaption(int kind)
{
    const PasteApplication* application = FindPasteApplication(kind);
    if (!application)
        return {};
    const QString name = LoadStringSecondLine(application->entry);
    return application->available ? name : QStringLiteral("%1 (not available on Linux)").arg(name);
}

QString PasteApplicationMissingText(int kind)
{
    const PasteApplication* application = FindPasteApplication(kind);
    // Empty covers both an available application and an unknown kind, so an empty text does not
    // prove that the kind exists.
    if (!application || application->available)
        return {};
    return QStringLiteral("%1 is not available on Linux, so the capture was not pasted. Choose "
                          "another window on the output's Window page.")
        .arg(LoadStringSecondLine(application->entry));
}
