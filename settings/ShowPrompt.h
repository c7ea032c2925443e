#pragma once
// Prompts with a remembered answer: a short notice, or a yes/no question, with the box "Don't
// display this message again". A prompt the user silenced is not asked again; its caller gets
// the answer given when it was silenced. Each prompt has a name of its own; the "Prompt" section
// of the application's profile keeps, under the name, whether it is silenced (1) and, under the
// message text itself, the answer (1 yes, 2 no).
//
// The question goes through Ask (platform/base/Ask.h) as a MessageBox (a notice, MB_OK) or YesNo
// request with offerDontAskAgain set and the caption "Comfirm"; the program answers such requests
// with its prompt dialog, a test with a function. Whoever answers, the remembering is done here.

#include "platform/base/Ask.h"
#include "platform/base/WinTypes.h"

#include <QString>

namespace prompt_ids {
constexpr const char* kPromptSection = "Prompt";
constexpr const char* kPromptCaption = "Confirm";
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
// A recording whose sound input cannot be opened goes on without sound.
constexpr const char* kNoSoundInput = "NoSoundInput";
} // namespace prompt_ids

// Asks the prompt unless it is silenced: 1 for yes, 2 for no or a notice closed; a silenced
// prompt gives its remembered answer (2 when none was kept). With nobody to answer, nothing is
// remembered and the safe answer counts (a notice 1, a question 2).
int ShowPrompt(const QString& name, UINT nMessageId, BOOL bNoButtons);
// The same with a text made by the caller (one that names a reason). A remembered answer is kept
// under the text as asked, so a text that changes is remembered only through the name. A notice
// asked with othersUsable leaves the program's other windows usable while it is up.
int ShowPromptText(const QString& name, const QString& text, BOOL bNoButtons,
                   bool othersUsable = false);

// Whether a request is one of these prompts (what the prompt dialog answers).
bool IsRememberedPrompt(const PromptRequest& request);
