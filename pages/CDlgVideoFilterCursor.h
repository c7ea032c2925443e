#pragma once
// "Cursor Setup" of a video profile: the cursor drawn into the recording (none, the actual one,
// a standard one or one from a cursor file) and the three cursor highlights (always, on a left
// click, on a right click), each off, a coloured shape or a picture file, with previews. It
// edits its own copies; the caller copies them back on OK.

#include "options/CCursorOptions.h"
#include "options/CHighlightOptions.h"
#include "controls/EditSpinSlider.h"
#include "platform/pack/CBCGPDialog.h"

#include <array>

class CDC;

class CDlgVideoFilterCursor : public CBCGPDialog
{
public:
    static constexpr UINT IDD = 32286;
    // The cursor.
    static constexpr int IDC_NO_CURSOR = 1034, IDC_ACTUAL_CURSOR = 1031, IDC_STANDARD_CURSOR = 1033,
                         IDC_FILE_CURSOR = 1032;
    static constexpr int IDC_CURSOR_LIST = 1037, IDC_CURSOR_FILE = 1038, IDC_CURSOR_PREVIEW = 1233;
    // The highlights: in the capture, of a left click, of a right click.
    struct SectionIds
    {
        int off, shape, file;  // the mode radios
        int shapes;            // the shape list
        int size[3];           // edit, spin, slider
        int colour, path, preview;
    };
    static constexpr SectionIds kSections[3] = {
        {1171, 1039, 1040, 1041, {1078, 1077, 1076}, 1218, 1042, 1234},
        {1261, 1043, 1044, 1045, {1080, 1081, 1079}, 1219, 1046, 1235},
        {1262, 1048, 1049, 1050, {1253, 1254, 1252}, 1220, 1051, 1237},
    };
    // The opacity of the highlight in the capture.
    static constexpr int IDC_ALPHA_EDIT = 1092, IDC_ALPHA_SPIN = 1093, IDC_ALPHA_SLIDER = 1089;

    explicit CDlgVideoFilterCursor(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Takes the values shown and, when they are good, shows whether the cursor can be had (790
    // when not) and repaints the previews.
    void OnChanged();
    void Refresh();

    CCursorOptions m_cursor;
    // In the capture, of a left click, of a right click.
    std::array<CHighlightOptions, 3> m_highlights;

protected:
    void DrawCursorPreview(CDC& dc, int width, int height);
    void DrawHighlightPreview(int section, CDC& dc, int width, int height);

private:
    struct Group
    {
        EditSpinSlider group;
        long value = 0;
    };
    Group m_alpha;
    std::array<Group, 3> m_sizes;
};
