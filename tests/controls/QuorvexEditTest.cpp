// The browse edit starts the image prompt with the whole text, or with no name when the text's
// file title is blank, and takes a new choice only.

#include "controls/CQuorvexEdit.h"
#include "tests/common/AnswerPrompts.h"

#include <gtest/gtest.h>

TEST(QuorvexEdit, StartingNameTable)
{
    struct Case
    {
        const char* text;
        const char* start;
    };
    const Case cases[] = {
        {"", ""},
        {"/pictures/   .png", ""},            // a folder, three blanks and an extension
        {"/pictures/", ""},
        {"/pictures/shot.png", "/pictures/shot.png"},
        {"/pictures/ shot .png", "/pictures/ shot .png"},
        {"shot", "shot"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQuorvexEdit::StartingName(c.text), QString(c.start)) << c.text;
}

TEST(QuorvexEdit, BrowseAsksTheImagePromptWithTheCategoryAndTakesANewName)
{
    CQuorvexEdit edit;
    edit.EnableFileBrowseButton();
    edit.SetCategoryFolder(15262);
    edit.setText("/pictures/old.png");
    testsupport::AnswerPrompts prompts(
        [](const PromptRequest&) { return testsupport::ChooseFile("/pictures/new.png"); });
    edit.OnBrowse();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, PromptRequest::ImageFile);
    EXPECT_EQ(prompts.asked[0].path, "/pictures/old.png");
    EXPECT_TRUE(prompts.asked[0].imageOpen);
    EXPECT_EQ(prompts.asked[0].categoryFolder, 15262u);
    EXPECT_EQ(edit.text(), "/pictures/new.png");
    EXPECT_TRUE(edit.isModified());
}

TEST(QuorvexEdit, CancelKeepsTheText)
{
    CQuorvexEdit edit;
    edit.EnableFileBrowseButton();
    edit.setText("/pictures/old.png");
    testsupport::AnswerPrompts prompts;
    edit.OnBrowse();
    EXPECT_EQ(edit.text(), "/pictures/old.png");
    EXPECT_FALSE(edit.isModified());
}
