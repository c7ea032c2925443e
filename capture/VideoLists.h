#pragma once
// The filter and output lists of a video profile. The video filters draw into every recorded
// frame through the device context kept between Prepare and Release; the outputs receive the
// finished AVI file. The video file output comes from the recorder, through the program
// (OutputServices).

#include "effects/Ids.h"
#include "filters/CFilters.h"
#include "outputs/COutputs.h"
#include "outputs/Ids.h"

class CDC;

namespace videoids {
using ::ID_VIDEO_FILTER_CAPTION;
using ::ID_VIDEO_FILTER_WATERMARK;
constexpr UINT IDS_VIDEO_CAPTION = 212;
constexpr UINT IDS_VIDEO_WATERMARK = 228;
} // namespace videoids

class CVideoFilters : public CFilters
{
public:
    CVideoFilters();
    CVideoFilters& operator=(const CVideoFilters& other)
    {
        CFilters::operator=(other);
        return *this;
    }
    int MapCommandToFilter(UINT command) override { return MapCommandToFilterId(command); }
    void Describe(int id, QString& names, QString& lines) override { GetDescriptions(id, names, lines); }

    // 33132 caption (1), 33135 watermark (2), else 0.
    static int MapCommandToFilterId(UINT command);
    void GetDescriptions(int id, QString& names, QString& texts) const;
    // Keeps the context and size and prepares every applied filter; 0 without a context.
    BOOL Prepare(CDC* dc, int width, int height);
    // Draws every applied filter in order; 1.
    BOOL Apply();
    // Releases every applied filter; forgets the context.
    void Release();

    CDC* m_pDC = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

class CVideoOutputs : public COutputs
{
public:
    CVideoOutputs();
    CVideoOutputs& operator=(const CVideoOutputs& other)
    {
        COutputs::operator=(other);
        return *this;
    }
    // 1891 file (2), 1894 mail (4), 1895 tool (5), 1896 FTP (6), else 0.
    int MapCommandToOutputKind(UINT commandId) const override;
    void Describe(int kind, QString& shortNames, QString& descriptions) const override;
};
