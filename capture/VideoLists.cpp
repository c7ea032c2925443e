/*
 * Fills the default filter and output lists of a video profile and translates menu commands into
 * entry kinds, and kinds into display text. The filter list also drives the drawing: Prepare
 * stores the device context and frame size and readies the filters, Apply draws with the stored
 * values, and Release lets go of them. Prepare must therefore have succeeded before Apply is
 * called.
 */
#include "capture/VideoLists.h"

#include "effects/Ids.h"
#include "filters/CFilter.h"
#include "outputs/CExternalToolOptions.h"
#include "resources/StringTable.h"

CVideoFilters::CVideoFilters() : CFilters(FILTERS_VIDEO)
{
    m_Default.push_back(CreateVideoCaptionFilter());
    m_Default.push_back(std::make_unique<CWatermarkOptions>());
}

int CVideoFilters::MapCommandToFilterId(UINT command)
{
    switch (command) {
    case videoids::ID_VIDEO_FILTER_CAPTION:
        return FILTER_VIDEO_CAPTION;
    case videoids::ID_VIDEO_FILTER_WATERMARK:
        return FILTER_VIDEO_WATERMARK;
    default:
        return 0;
    }
}

void CVideoFilters::GetDescriptions(int id, QString& names, QString& texts) const
{
    UINT entry = 0;
    if (id == FILTER_VIDEO_CAPTION)
        entry = videoids::IDS_VIDEO_CAPTION;
    else if (id == FILTER_VIDEO_WATERMARK)
        entry = videoids::IDS_VIDEO_WATERMARK;
    // An unknown id leaves both strings as they were.
    if (entry == 0)
        return;
    // Text is appended, with a semicolon after each name, so calls for several filters build up
    // one list in the caller's strings.
    names += LoadStringSecondLine(entry) + ";";
    texts += LoadStringLinesSwapped(entry, "\n");
}

BOOL CVideoFilters::Prepare(CDC* dc, int width, int height)
{
    // Refused before anything is stored, so an earlier context and size stay in place.
    if (!dc)
        return FALSE;
    m_pDC = dc;
    m_nWidth = width;
    m_nHeight = height;
    // The cast passes over list entries that are not video filters; Apply and Release select
    // theirs in the same way.
    for (const auto& filter : m_Result)
        if (auto* video = dynamic_cast<CFilterVideo*>(filter.get()))
            video->Prepare(dc, width, height);
    return TRUE;
}

BOOL CVideoFilters::Apply()
{
    for (const auto& filter : m_Result)
        if (auto* video = dynamic_cast<CFilterVideo*>(filter.get()))
            video->Draw(m_pDC, m_nWidth, m_nHeight);
    return TRUE;
}

void CVideoFilters::Release()
{
    for (const auto& filter : m_Result)
        if (auto* video = dynamic_cast<CFilterVideo*>(filter.get()))
            video->Release();
    // The context is only borrowed: the pointer is dropped and the device context itself is not
    // deleted.
    m_pDC = nullptr;
    m_nWidth = m_nHeight = 0;
}

CVideoOutputs::CVideoOutputs() : COutputs(OutputMode::Video)
{
    // When the factory yields no output, the default list gets no file entry.
    if (COutput* file = CreateVideoFileOutput())
        m_Default.emplace_back(file);
}

int CVideoOutputs::MapCommandToOutputKind(UINT commandId) const
{
    using namespace outputids;
    switch (commandId) {
    case ID_OUTPUT_FILE:
        return OutputKind::File;
    case ID_OUTPUT_MAIL:
        return OutputKind::Mail;
    case ID_OUTPUT_TOOL:
        return OutputKind::ExternalTool;
    case ID_OUTPUT_FTP:
        return OutputKind::FTP;
    default:
        return 0;
    }
}

// The command id of an output is also the id of its string, so the constants used for menu
// commands serve here to load the texts. Unknown kinds append nothing.
void CVideoOutputs::Describe(int kind, QString& shortNames, QString& descriptions) const
{
    using namespace outputids;
    UINT entry = 0;
    switch (kind) {
    case OutputKind::File:
        entry = ID_OUTPUT_FILE;
        break;
    case OutputKind::Mail:
        entry = ID_OUTPUT_MAIL;
        break;
    case OutputKind::FTP:
        entry = ID_OUTPUT_FTP;
        break;
    case OutputKind::HTTP:
        entry = ID_OUTPUT_HTTP;
        break;
    case OutputKind::ExternalTool: {
        const CExternalToolOptions* tool = GetExternalToolOptions();
        // A tool labelled "Zip" appends "Zip;" to the names. Without a tool or a label the general
        // name from the string table is used; the description is the general one in both cases.
        const QString name = tool && !tool->m_Tool.m_strLabel.isEmpty()
                                 ? tool->m_Tool.m_strLabel
                                 : LoadStringSecondLine(ID_OUTPUT_TOOL);
        shortNames += name + ";";
        descriptions += "\n\n" + LoadStringLinesSwapped(ID_OUTPUT_TOOL, "\n");
        return;
    }
    default:
        return;
    }
    descriptions += "\n\n" + LoadStringLinesSwapped(entry, "\n");
    shortNames += LoadStringSecondLine(entry) + ";";
}
