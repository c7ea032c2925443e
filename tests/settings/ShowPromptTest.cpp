// The remembered-answer prompts asked through Ask, as any asker (a test here, the prompt dialog in
// the program) answers them: what is asked, what is returned and what is kept.

#include "settings/ShowPrompt.h"

#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"
#include "tests/common/AnswerPrompts.h"

#include <gtest/gtest.h>

namespace {

using namespace prompt_ids;

// Points the profile at a fixed key and name, so that ShowPrompt and Stored use the same values.
// WithNobodyToAnswerNothingIsRemembered expects no values at all, so it needs a profile in which
// no earlier test has left an answer.
class ShowPromptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        appprofile::SetRegistryKey("Quorvex");
        appprofile::SetProfileName("Quorvex");
    }
    // The "Prompt" value, -1 when there is none.
    static int Stored(const QString& entry)
    {
        return int(appprofile::GetProfileInt(kPromptSection, entry, -1));
    }
    static PromptAnswer Pressed(int result, bool dontAskAgain)
    {
        PromptAnswer answer;
        answer.result = result;
        answer.dontAskAgain = dontAskAgain;
        return answer;
    }
};

TEST_F(ShowPromptTest, AQuestionOrANoticeIsAskedWithTheRememberBox)
{
    struct Case
    {
        const char* name;
        UINT message;
        BOOL noButtons;
        PromptRequest::Kind kind;
        UINT type;
    } cases[] = {
        {kShapeToImage, IDS_SHAPE_TO_IMAGE, FALSE, PromptRequest::YesNo, MB_YESNO},
        {kBrushTexture, IDS_BRUSH_TEXTURE, TRUE, PromptRequest::MessageBox, MB_OK},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that the list of asked prompts starts empty.
        testsupport::AnswerPrompts prompts(
            [](const PromptRequest&) { return Pressed(IDCANCEL, false); });
        // Closing the box counts as 2, the same as No, even for the notice that has only an OK
        // button.
        EXPECT_EQ(ShowPrompt(c.name, c.message, c.noButtons), 2) << c.name;
        ASSERT_EQ(prompts.asked.size(), 1u) << c.name;
        const PromptRequest& r = prompts.asked[0];
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.type, c.type) << c.name;
        EXPECT_EQ(r.text, LoadStringText(c.message)) << c.name;
        EXPECT_EQ(r.caption, "Confirm") << c.name;
        EXPECT_TRUE(r.offerDontAskAgain) << c.name;
        EXPECT_TRUE(IsRememberedPrompt(r)) << c.name;
        // Closed without the box: asked again next time.
        EXPECT_EQ(Stored(c.name), 0) << c.name;
    }
}

TEST_F(ShowPromptTest, TheAnswerGivenWithTheBoxIsReturnedFromThenOnWithoutAsking)
{
    struct Case
    {
        int pressed;
        int result;
    } cases[] = {{IDYES, 1}, {IDNO, 2}};
    // Two values are kept for a prompt: under its name, whether it is silenced, and under its
    // message text, the answer to return. Changing the message in the string table therefore loses
    // the remembered answer.
    const QString text = LoadStringText(IDS_SHAPE_TO_IMAGE);
    for (const Case& c : cases) {
        // Takes back the silence left by the case before. Without it the second case would return
        // the stored 1 without asking, and IDNO would never be pressed.
        appprofile::WriteProfileInt(kPromptSection, kShapeToImage, 0);
        testsupport::AnswerPrompts prompts(
            [&](const PromptRequest&) { return Pressed(c.pressed, true); });
        EXPECT_EQ(ShowPrompt(kShapeToImage, IDS_SHAPE_TO_IMAGE, FALSE), c.result);
        EXPECT_EQ(Stored(kShapeToImage), 1);
        EXPECT_EQ(Stored(text), c.result);
        // The second call finds the name silenced and returns the answer kept under the text.
        EXPECT_EQ(ShowPrompt(kShapeToImage, IDS_SHAPE_TO_IMAGE, FALSE), c.result);
        EXPECT_EQ(prompts.asked.size(), 1u) << "silenced, so asked once";
    }
}

TEST_F(ShowPromptTest, WithNobodyToAnswerNothingIsRemembered)
{
    // The test means nothing if an answerer is still installed from elsewhere, so this is checked
    // first.
    ASSERT_FALSE(HasPromptAnswerer());
    EXPECT_EQ(ShowPrompt(kShapeToImage, IDS_SHAPE_TO_IMAGE, FALSE), 2); // the safe "No"
    // A notice needs no decision, so it returns 1 where the question returns 2. Neither leaves a
    // value, not even the 0 written when a box is closed, so both can still be asked later.
    EXPECT_EQ(ShowPrompt(kNote, IDS_NOTE, TRUE), 1);
    EXPECT_EQ(Stored(kShapeToImage), -1);
    EXPECT_EQ(Stored(kNote), -1);
}

} // namespace
