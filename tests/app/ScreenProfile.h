#pragma once
// A screen profile for the capture tests: no cursor, no preview, and its picture written to a
// folder as a 24-bit PNG with a name of its own.

#include "capture/CImageCapture.h"
#include "options/CCursorOptions.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"

#include <QString>

namespace apptest {

inline void MakeScreenProfile(CImageCapture& profile, const QString& folder)
{
    profile.Input = 0;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    profile.bEnablePreviewWindow = 0;
    auto* file = new CImageFile;
    file->m_NameTemplate.FileNamingMethod = 2;
    file->m_NameTemplate.Directory = folder;
    file->m_nImageColorDepth = 24;
    profile.Outputs->AddResult(file);
}

} // namespace apptest
