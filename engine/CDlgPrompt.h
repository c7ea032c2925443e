#pragma once
// A short message or yes/no question with the box "Don't display this message again". A prompt
// the user silenced is not shown again: its caller gets the answer given when it was silenced.
// Each prompt has a name of its own; the "Prompt" section of the application's profile keeps,
// under the name, whether it is silenced and, under the message text itself, the answer.
// User-interface thread only.

#include "platform/framework/CDialog.h"

#include <QString>

namespace prompt_ids {
constexpr UINT IDD_PROMPT = 32275;
constexpr int IDC_DONT_SHOW_AGAIN = 1142;
constexpr int IDC_PROMPT_TEXT = 1149;
// The prompts of the program: name and message.
constexpr const char* kDynamicRegion = "DYNAMIC_REGION";
constexpr UINT IDS_DYNAMIC_REGION = 283;
constexpr const char* kAntiAliasing = "AntiAliasing";
constexpr UINT IDS_ANTIALIASING = 33404;
constexpr const char* kRichTextToImage = "Convert Rich Text to Image";
constexpr UINT IDS_RICH_TEXT_TO_IMAGE = 282;
constexpr const char* kBrushTexture = "Brush Texture";
constexpr UINT IDS_BRUSH_TEXTURE = 230;
constexpr const char* kNote = "Note";
constexpr UINT IDS_NOTE = 15273;
constexpr const char* kAutoConfigureVideo = "IDS_AUTO_CONFIGURE_VIDEO_SETUP";
constexpr UINT IDS_AUTO_CONFIGURE_VIDEO = 15285;
constexpr const char* kDisableAcceleration = "IDS_DISABLE_DISPLAY_ACCELERATION";
constexpr UINT IDS_DISABLE_ACCELERATION = 33201;
constexpr const char* kRound4Pixels = "IDS_ROUND_4_PIXELS";
constexpr UINT IDS_ROUND_4_PIXELS = 269;
constexpr const char* kShapeToImage = "ShapeToImage";
constexpr UINT IDS_SHAPE_TO_IMAGE = 15279;
} // namespace prompt_ids

// The dialog's result when it was shown (1 "&Yes", 2 "&No" or closed), else the remembered
// answer (2 when none was kept).
int ShowPrompt(const QString& name, UINT nMessageId, BOOL bNoButtons, CWnd* pParent = nullptr);

class CDlgPrompt : public CDialog
{
public:
    CDlgPrompt(const QString& name, UINT nMessageId, BOOL bNoButtons, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    QString m_name;
    UINT m_nMessageId;
    BOOL m_bNoButtons;
    int m_nDontShowAgain = 0;

private:
    void Close(int result);
};
