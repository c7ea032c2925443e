// What the image prompts ask and how they take the answer, and which paths a filter list
// matches.

#include "controls/CImageFileDlg.h"
#include "tests/common/AnswerPrompts.h"

#include <gtest/gtest.h>

// Checks the filter matcher on tables of paths, and the two image prompt functions with
// AnswerPrompts in the user's place. A callback given to AnswerPrompts supplies the answer, and
// without one the question is cancelled. Each request is kept in its asked list, so a test can
// compare what was asked with what then came back in the caller's own path, type and depth
// variables.
TEST(PathMatchesFilter, MatchesWholeEntriesInAnyCase)
{
    struct Case
    {
        const char* path;
        const char* filter;
        bool matches;
    };
    const Case cases[] = {
        {"/p/shot.PNG", "*.png;*.jpg", true},  // capitals, no final ";"
        {"/p/shot.jpg", "*.png;*.jpg;", true},
        {"/p/shot.jp", "*.png;*.jpg", false},  // the start of an entry is no entry
        {"/p/shot.pn", "*.png", false},
        {"/p/shot", "*.png;*.jpg", false},     // no extension
        {"/p.d/shot", "*.png", false},         // a dot in a folder is no extension
        {"/p/shot", "", true},                 // the wildcards match everything
        {"/p/shot", "*.*", true},
        {"/p/shot.txt", "*", true},
        {"/p/archive.tar.gz", "*.gz", true},   // the last dot counts
        {"/p/archive.tar.gz", "*.tar", false},
        {"/p/x.tiff", " *.tif; *.tiff", true}, // blanks around entries
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathMatchesFilter(c.path, c.filter), c.matches ? TRUE : FALSE)
            << c.path << " against " << c.filter;
}

TEST(PathMatchesFilter, LeavesTheCallersFilterAndTakesLongPaths)
{
    const QString filter = "*.png;*.jpg";
    EXPECT_TRUE(PathMatchesFilter("/p/x.png", filter));
    EXPECT_EQ(filter, "*.png;*.jpg");
    // 1 + 300 + 12 = 313 characters, longer than the 260 of the Windows MAX_PATH.
    const QString longPath = "/" + QString(300, 'a') + "/picture.jpg";
    EXPECT_TRUE(PathMatchesFilter(longPath, filter));
}

TEST(ImagePrompt, SaveAsksWithTypeDepthAndCategoryAndTakesTheAnswer)
{
    PromptAnswer chosen = testsupport::ChooseFile("/out/shot.gif", 8);
    chosen.imageType = 2;
    // The callback refers to chosen, which therefore has to be declared before prompts and outlive
    // it.
    testsupport::AnswerPrompts prompts([&](const PromptRequest&) { return chosen; });
    QString path = "/out/start.bmp";
    int type = 0;
    int depth = 24;
    ASSERT_TRUE(PromptImageFileName(path, OFN_PATHMUSTEXIST, FALSE, &type, &depth, 15262));
    ASSERT_EQ(prompts.asked.size(), 1u);
    const PromptRequest& r = prompts.asked[0];
    EXPECT_EQ(r.kind, PromptRequest::ImageFile);
    EXPECT_EQ(r.text, "Save Image");
    EXPECT_FALSE(r.imageOpen);
    EXPECT_EQ(r.imageType, 1); // type 0 starts on type 1
    EXPECT_EQ(r.defaultExt, "bmp");
    EXPECT_EQ(r.colorDepth, 24);
    EXPECT_EQ(r.categoryFolder, 15262u);
    EXPECT_EQ(r.path, "/out/start.bmp");
    // The caller passed only OFN_PATHMUSTEXIST; the other two flags are added by the save prompt.
    EXPECT_EQ(r.flags, DWORD(OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_EQ(path, "/out/shot.gif");
    // The type goes in as 0, is asked as 1 and comes back as the answer's 2, so the variable takes
    // the answer and not the adjusted start value.
    EXPECT_EQ(type, 2);
    EXPECT_EQ(depth, 8);
}

TEST(ImagePrompt, JpegTypeDefaultsToItsFirstExtension)
{
    testsupport::AnswerPrompts prompts;
    QString path;
    // The depth argument is left out in this call, so the prompt also has to work without one.
    int type = 3;
    EXPECT_FALSE(PromptImageFileName(path, 0, FALSE, &type));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].defaultExt, "jpg");
    EXPECT_EQ(prompts.asked[0].imageType, 3);
}

TEST(ImagePrompt, OpenAsksForTheFirstFilterAndCancelChangesNothing)
{
    testsupport::AnswerPrompts prompts; // every question cancelled
    QString path = "/in/x.png";
    int type = 6;
    int depth = 4;
    EXPECT_FALSE(PromptImageFileName(path, OFN_FILEMUSTEXIST, TRUE, &type, &depth));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].imageOpen);
    // The caller's type 6 is not used for opening: the request carries 0, and the variable still
    // holds 6 afterwards.
    EXPECT_EQ(prompts.asked[0].imageType, 0);
    EXPECT_EQ(prompts.asked[0].text, "Open Image");
    EXPECT_EQ(path, "/in/x.png");
    EXPECT_EQ(type, 6);
    EXPECT_EQ(depth, 4);
}

TEST(ImagePrompt, SeveralFilesAreAppendedInTheAnswersOrder)
{
    PromptAnswer chosen;
    chosen.result = IDOK;
    // Deliberately not in alphabetical order, so a sorted result would fail the comparison below.
    chosen.paths = QStringList{"/in/c.png", "/in/a.png"};
    testsupport::AnswerPrompts prompts([&](const PromptRequest&) { return chosen; });
    QStringList paths{"/in/first.png"};
    ASSERT_TRUE(PromptImageFileNames(paths));
    // The entry that was in the list before the call stays in front; the answer does not replace
    // it.
    EXPECT_EQ(paths, (QStringList{"/in/first.png", "/in/c.png", "/in/a.png"}));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].flags & OFN_ALLOWMULTISELECT);
    EXPECT_TRUE(prompts.asked[0].imageOpen);
}
