/*
 * Checks how a capture's file name is built from a prefix, a date and time and a running number,
 * and how it becomes a full path. The fixture replaces the clock, so the expected texts are fixed,
 * and puts the clock and the prompt answerer back after each test. The counter lives in the
 * template's number component and moves on when a name is generated, so the order of calls within
 * a test decides the numbers expected. The path test works on the real data folder, and the
 * storage test on the current user's registry.
 */
#include "options/CNameTemplate.h"
#include "options/CaptureOptionsSeams.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/registry/CBCGPRegistry.h"
#include "platform/registry/RegistryDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// 2026-12-13 09:05:07 and 2026-03-05 21:05:07, UTC (the test main fixes TZ and the locale).
constexpr std::time_t kSunday = 1797152707;
// One-digit day and month tell padded formats from unpadded ones, and an hour past noon tells 21
// from PM 9.
constexpr std::time_t kThursdayEvening = 1772744707;

class NameTemplate : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCaptureOptionsSeams({[] { return kSunday; }});
    }
    // The clock and the answerer are set for the whole program, not for one template, so they
    // would otherwise carry over into the next test.
    void TearDown() override
    {
        SetCaptureOptionsSeams({});
        SetPromptAnswerer({});
    }
};

// The text starts as "unchanged" so that a mode without output has to clear it: mode 4 must give
// an empty text, not leave the old one.
QString DateText(int dateFormat, int timeFormat, int mode)
{
    CNameTemplateComponentDateAndTime component;
    component.DateFormat = dateFormat;
    component.TimeFormat = timeFormat;
    component.Mode = mode;
    QString text = "unchanged";
    component.GetText(text);
    return text;
}

} // namespace

TEST_F(NameTemplate, AutomaticNameAdvancesTheCounterAndThePreviewDoesNot)
{
    CNameTemplate t;
    t.FileNamingMethod = 2;
    QString name;
    ASSERT_TRUE(t.GetFileName(name));
    // By default the middle part is the time alone, with hour and seconds unpadded but minutes
    // padded: 09:05:07 gives 9-05-7.
    EXPECT_EQ(name, "Quorvex 9-05-7 100000");
    EXPECT_EQ(t.Number().m_nCounter, 1);

    QString preview;
    // The preview shows the number the next name would take, 100001, and has a blank in front that
    // the name from GetFileName lacks.
    t.PreviewName(preview);
    EXPECT_EQ(preview, " Quorvex 9-05-7 100001");
    EXPECT_EQ(t.Number().m_nCounter, 1);
}

TEST_F(NameTemplate, DisabledComponentsLeaveTheirBlanks)
{
    CNameTemplate t;
    t.FileNamingMethod = 2;
    // The middle flag is the date and time. Its blank goes in front of it and stays when the
    // prefix is off, while a number that is off adds no blank at the end.
    t.ComponentEnabled = {0, 1, 0};
    t.DateAndTime().Mode = 0;
    t.DateAndTime().DateFormat = 7;
    QString name;
    t.GenerateName(name);
    EXPECT_EQ(name, " 2026-12-13");

    t.ComponentEnabled = {1, 1, 1};
    t.DateAndTime().Mode = 4; // no such mode: an empty text between the blanks
    QString other;
    t.GenerateName(other);
    // Two blanks, one before the empty date and one before the number. The number is still 100000
    // because the call above, with the number off, did not advance the counter.
    EXPECT_EQ(other, "Quorvex  100000");
}

TEST_F(NameTemplate, DateAndTimeFormats)
{
    SetCaptureOptionsSeams({[] { return kThursdayEvening; }});
    struct Case
    {
        int date, time, mode;
        const char* expected;
    };
    // Mode 0 gives the date, 1 the time, 2 the date then the time, 3 the time then the date. The
    // format a mode does not use has no effect, so those cases leave it at 0.
    const Case cases[] = {
        {0, 0, 0, "03/05/26"}, // the locale's short date
        {1, 0, 0, "Thursday, March 05, 2026"},
        {2, 0, 0, "Thu, Mar 05, 2026"},
        {3, 0, 0, "Thursday, March 5, 2026"}, // the long date of the C locale
        {4, 0, 0, "2026-3-5"},
        {5, 0, 0, "26-3-5"},
        {6, 0, 0, "26-03-05"},
        {7, 0, 0, "2026-03-05"},
        {8, 0, 0, "2026-03-05"},
        {9, 0, 0, "Thursday 2026-03-05"},
        {10, 0, 0, "Thu 2026-03-05"},
        {0, 0, 1, "21-05-7"},
        {0, 1, 1, "21-05-07"},
        {0, 2, 1, "PM 9.05.07"},
        {0, 3, 1, "PM 09.05.07"},
        {7, 1, 2, "2026-03-05 21-05-07"},
        {7, 1, 3, "21-05-07 2026-03-05"},
        {7, 1, 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateText(c.date, c.time, c.mode), c.expected)
            << "date " << c.date << " time " << c.time << " mode " << c.mode;
}

TEST_F(NameTemplate, AutomaticNumberDigits)
{
    struct Case
    {
        int digits, counter;
        const char* expected;
    };
    // The counter is added to a 1 followed by one zero more than the digits: 4 digits and 123 give
    // 100000 + 123 = 100123, 0 digits and 5 give 10 + 5 = 15. The limit of 8 digits ends at
    // 1000000000, the largest power of ten a 32-bit int holds.
    const Case cases[] = {
        {4, 0, "100000"},     {4, 123, "100123"},    {0, 5, "15"},
        {8, 0, "1000000000"}, {12, 0, "1000000000"}, // an edited file's digits are held to 8
    };
    for (const Case& c : cases) {
        CNameTemplateComponentAutomaticNumber number;
        number.m_nDigits = c.digits;
        number.m_nCounter = c.counter;
        QString text;
        number.GetNextText(text);
        EXPECT_EQ(text, c.expected) << c.digits << "/" << c.counter;
        EXPECT_EQ(number.m_nCounter, c.counter + 1);
    }
}

TEST_F(NameTemplate, AskMethodUsesTheTypedName)
{
    // The naming method is left at its default, which is to ask.
    CNameTemplate t;
    QString path = "kept";
    EXPECT_FALSE(t.GetFilePath(path)); // the ask method gives no path by itself
    EXPECT_EQ(path, "kept");

    QString asked;
    // The answerer writes to a local by reference, so it must not be called once this test has
    // returned; it is replaced further down.
    SetPromptAnswerer([&](const PromptRequest& r) {
        EXPECT_EQ(r.kind, PromptRequest::Text);
        asked = r.caption;
        PromptAnswer a;
        a.result = IDOK;
        a.text = "typed name";
        return a;
    });
    QString name;
    EXPECT_TRUE(t.GetFileName(name));
    EXPECT_EQ(asked, "Input String");
    EXPECT_EQ(name, "typed name");

    // When the prompt is not confirmed, GetFileName fails and must leave the caller's text alone.
    SetPromptAnswerer([](const PromptRequest& r) { return SafeAnswer(r); });
    QString cancelled = "old";
    EXPECT_FALSE(t.GetFileName(cancelled));
    EXPECT_EQ(cancelled, "old");
}

TEST_F(NameTemplate, EmptyDirectoryBecomesTheDataFolderAndNamesStayInIt)
{
    CNameTemplate t;
    t.FileNamingMethod = 1;
    t.Extension = "png";
    // Removed first, so that GetFilePath has to make the folder itself.
    QDir(quorvex::DataFolder()).removeRecursively();
    QString path;
    ASSERT_TRUE(t.GetFilePath(path));
    // The folder chosen for an empty Directory is written back into the template, so later calls
    // use it too.
    EXPECT_EQ(t.Directory, quorvex::DataFolder());
    EXPECT_TRUE(QFileInfo(t.Directory).isDir());
    EXPECT_EQ(path, quorvex::DataFolder() + "/Quorvex.png");

    // A date with slashes is one file name, not a path into other folders.
    t.FileNamingMethod = 2;
    t.ComponentEnabled = {0, 1, 0};
    t.DateAndTime().Mode = 0;
    t.DateAndTime().DateFormat = 0;
    ASSERT_TRUE(t.GetFilePath(path));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(t.Directory).absoluteFilePath());
    // The short date 12/13/26 has its slashes turned into dashes. The blank in front comes from
    // the prefix that is off.
    EXPECT_EQ(QFileInfo(path).fileName(), " 12-13-26.png");

    // A folder whose parent is missing is not made.
    t.Directory = quorvex::DataFolder() + "/missing/deeper";
    EXPECT_FALSE(t.GetFilePath(path));
}

TEST_F(NameTemplate, SaveLoadAndAssignment)
{
    const QString key = "Software\\Test\\Caption";
    CNameTemplate saved;
    saved.FileNamingMethod = 2;
    saved.Directory = "/tmp/captures";
    saved.Filename = "shot";
    saved.Extension = "jpg";
    saved.Prefix().m_strPrefix = "pre";
    saved.DateAndTime().Mode = 3;
    saved.Number().m_nCounter = 42;
    saved.Number().m_nDigits = 2;
    ASSERT_TRUE(saved.Save(key));

    // Shared by loading and assignment, so it checks just the values that Save stores; the date
    // and time formats and the enabled flags are checked apart, after the assignment.
    const auto expectStoredValues = [](const CNameTemplate& t) {
        EXPECT_EQ(t.FileNamingMethod, 2);
        EXPECT_EQ(t.Directory, "/tmp/captures");
        EXPECT_EQ(t.Filename, "shot");
        EXPECT_EQ(t.Extension, "jpg");
        EXPECT_EQ(t.Prefix().m_strPrefix, "pre");
        EXPECT_EQ(t.DateAndTime().Mode, 3);
        EXPECT_EQ(t.Number().m_nCounter, 42);
        EXPECT_EQ(t.Number().m_nDigits, 2);
    };
    CNameTemplate loaded;
    ASSERT_TRUE(loaded.Load(key));
    expectStoredValues(loaded);

    // Reading stops at the first missing value; what was read stays.
    ASSERT_TRUE(registry::DeleteValue(registry::Root::CurrentUser, key, "Extension"));
    CNameTemplate partial;
    EXPECT_FALSE(partial.Load(key));
    EXPECT_EQ(partial.FileNamingMethod, 2);
    EXPECT_EQ(partial.Filename, "shot");
    // The components are read after Extension, so they keep their defaults here instead of "pre"
    // and 42. A failed Load therefore leaves a mix of stored and default values.
    EXPECT_EQ(partial.Prefix().m_strPrefix, "Quorvex");
    EXPECT_EQ(partial.Number().m_nCounter, 0);

    // A copy takes every value, the ones no key keeps included, but not the default folder.
    saved.DateAndTime().DateFormat = 5;
    saved.DateAndTime().TimeFormat = 2;
    saved.ComponentEnabled = {0, 1, 0};
    CNameTemplate target;
    // An id given to the target alone, so that an assignment overwriting it would show.
    target.DefaultFolderId = 15262;
    target = saved;
    EXPECT_EQ(target.DefaultFolderId, 15262u);
    expectStoredValues(target);
    EXPECT_EQ(target.DateAndTime().DateFormat, 5);
    EXPECT_EQ(target.DateAndTime().TimeFormat, 2);
    EXPECT_EQ(target.ComponentEnabled, saved.ComponentEnabled);
    saved.Number().m_nCounter = 7; // the copy has components of its own
    EXPECT_EQ(target.Number().m_nCounter, 42);
}
