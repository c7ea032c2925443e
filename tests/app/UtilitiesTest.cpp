// Registered messages, locale pictures, string-table lines, the clipboard, the tray record and
// the program's version.

#include "app/CLocaleInfo.h"
#include "app/ClipboardText.h"
#include "outputs/OutputFiles.h"
#include "app/FileVersion.h"
#include "app/RegisteredMessages.h"
#include "app/ResourceStrings.h"
#include "captor/TrayIcon.h"
#include "platform/framework/Prompts.h"
#include "platform/framework/WindowMessages.h"
#include "richtext/CWordPadApp.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks small program services through their public functions, comparing results with fixed
// expected values. Each test builds its own input, except where it reads the program's resources,
// locale or version, or shares the clipboard and the message registry. Locale pictures are tested
// twice: as bare translations in a parameterised table, then through formatted dates. The
// clipboard test also swaps in its own prompt answerer, so a failure message lands in a vector
// instead of waiting for a user.
TEST(RegisteredMessages, EachNameHasItsOwnNumberAndTheWheelMessageNone)
{
    // The strings must match the registered ones letter for letter, doubled "UWM_UWM_" included,
    // because a different string registers as a different message.
    const std::vector<std::pair<UINT, const char*>> named = {
        {UWM_MOUSEMOVE, "UWM_MOUSEMOVE_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}"},
        {UWM_LBUTTONDOWN_AND_CTRL, "UWM_LBUTTONDOWN_AND_CTRL_{073F4E28-D66A-4da1-9C21-AAD479F4F502}"},
        {UWM_ESC, "UWM_ESC_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}"},
        {UWM_LBUTTONDOWN, "UWM_LBUTTONDOWN_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}"},
        {UWM_RBUTTONDOWN, "UWM_RBUTTONDOWN_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}"},
        {UWM_ClickPrintScreen, "UWM_ClickPrintScreen_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}"},
        {UWM_WindowChanged, "UWM_UWM_WindowChanged_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}"},
        {QVWPOpenMessage, "QVWPOpenMessage"},
        {QVWPPrinterChanged(), "QVWPPrinterChanged"},
    };
    // A set drops duplicates, so two names sharing a number would leave it smaller than the table.
    std::set<UINT> numbers;
    for (const auto& [number, name] : named) {
        EXPECT_GE(number, kFirstRegisteredNumber) << name;
        EXPECT_EQ(RegisterWindowMessage(name), number) << name; // another registration agrees
        numbers.insert(number);
    }
    EXPECT_EQ(numbers.size(), named.size());
    EXPECT_EQ(MSWHEEL_ROLLMSG, 0u);
    EXPECT_EQ(ClipboardFormatMimeType(CF_SHELLIDLIST), "application/x-quorvex-Shell IDList Array");
    EXPECT_EQ(ClipboardFormatMimeType(CF_URL), "application/x-quorvex-UniformResourceLocator");
}

struct PictureCase
{
    const char* picture;
    const char* format;
};

class LocalePictures : public testing::TestWithParam<PictureCase>
{
};

TEST_P(LocalePictures, BecomeGlibcStrftimeFormats)
{
    EXPECT_EQ(CLocaleInfo::PictureToFormat(GetParam().picture), GetParam().format);
}

// A run of letters is translated as a whole: "h" gives the unpadded %-I and "hh" the padded %I,
// while "ddd" stays although a lone "d" becomes %-d. Letters joined by quotes stay too, even the
// "yyyy" that elsewhere becomes %Y.
INSTANTIATE_TEST_SUITE_P(
    Table, LocalePictures,
    testing::Values(PictureCase{"h:mm:ss tt", "%-I:%M:%S %p"},
                    PictureCase{"dddd, MMMM dd, yyyy", "%A, %B %d, %Y"},
                    PictureCase{"M/d/yy", "%-m/%-d/%y"}, PictureCase{"MMM", "%b"},
                    PictureCase{"HH:mm", "%H:%M"}, PictureCase{"H.mm.ss", "%-H.%M.%S"},
                    PictureCase{"hh-mm", "%I-%M"},
                    // Runs the table lacks pass through unchanged.
                    PictureCase{"ddd d m s t y", "ddd %-d m s t y"},
                    PictureCase{"yyyy'Y'M'M'd'd'", "yyyy'Y'M'M'd'd'"},
                    PictureCase{"", ""}));

TEST(LocaleInfo, FormatsDatesAndFileTimesWithTheLocalePictures)
{
    CLocaleInfo::Values values;
    values.shortDatePicture = "M/d/yyyy";
    values.timePicture = "h:mm:ss tt";
    const CLocaleInfo info(values);
    // 14:07:09 shows both rules at once: "h" gives 2 without a zero, "mm" gives 07 with one, and a
    // space joins date and time.
    EXPECT_EQ(info.FormatDateTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))), "3/5/2026 2:07:09 PM");
    EXPECT_EQ(info.FormatDateTime(QDateTime()), "Invalid DateTime");
    EXPECT_EQ(info.GetFixedTimePicture(), "H:mm");

    // 2021-01-01 00:00:00 UTC as a file time (the tests run in UTC).
    const quint64 ticks = 132539328000000000ULL;
    // File times count 100 ns steps from 1601, split into a low and a high half. These ticks are
    // 13253932800 seconds, or 153402 days, which ends exactly at midnight, shown as 12 in the
    // 12-hour picture.
    const FILETIME ft{DWORD(ticks & 0xFFFFFFFF), DWORD(ticks >> 32)};
    EXPECT_EQ(info.FormatFileTime(ft), "1/1/2021 12:00:00 AM");
    EXPECT_EQ(info.FormatFileTime(FILETIME{0xFFFFFFFF, 0xFFFFFFFF}), "Invalid DateTime");
    // Zero is a valid time, the very start of the count, and must not be taken for a missing one.
    EXPECT_EQ(info.FormatFileTime(FILETIME{0, 0}), "1/1/1601 12:00:00 AM");

    // The user's locale is read once; the C locale of the tests has its separators.
    const CLocaleInfo& user = CLocaleInfo::Instance();
    EXPECT_EQ(&user, &CLocaleInfo::Instance());
    EXPECT_EQ(user.GetValues().decimalSeparator, ".");
    EXPECT_EQ(user.GetValues().negativeSign, "-");
    EXPECT_FALSE(user.GetValues().shortDatePicture.isEmpty());
}

TEST(StringLines, SplitAndSwapAtTheFirstLineBreak)
{
    // Without a line break the whole text counts as the part after it, and the part before is
    // empty.
    EXPECT_EQ(GetTextBeforeNewline("one line"), "");
    EXPECT_EQ(GetTextAfterNewline("one line"), "one line");
    EXPECT_EQ(GetTextBeforeNewline("tip\nshort\nmore"), "tip");
    EXPECT_EQ(GetTextAfterNewline("tip\nshort\nmore"), "short\nmore");
    // Template 181's document string starts "Quorvex\nQuorvex\n...".
    EXPECT_TRUE(LoadStringSecondLine(181).startsWith("Quorvex\nQuorvex Profile"));
    // The separator stays even when there is nothing to put beside it, so an unknown number still
    // gives ";".
    EXPECT_EQ(LoadStringLinesSwapped(57344, ';'), "Quorvex;");
    EXPECT_EQ(LoadStringLinesSwapped(999999, ';'), ";");
    EXPECT_EQ(LoadResourceString(191), "Quorvex 9");
}

TEST(Clipboard, TextAndPicturesGoOnTheClipboard)
{
    std::vector<QString> messages;
    SetPromptAnswerer([&](const PromptRequest& r) {
        messages.push_back(r.text);
        return PromptAnswer{IDOK, {}, false};
    });
    SetClipboardText("captured words");
    QString text = "unchanged";
    GetClipboardText(text);
    EXPECT_EQ(text, "captured words");
    // The variable still holds "captured words" here, so an empty clipboard text has to overwrite
    // it, not leave it alone.
    SetClipboardText("");
    GetClipboardText(text);
    EXPECT_EQ(text, "");

    // A packed bitmap: the 24-bit file without its 14-byte file header.
    QImage picture(3, 2, QImage::Format_RGB32);
    // Red and blue differ so that swapped channels would show, as (30, 200, 10).
    picture.fill(QColor(10, 200, 30));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    const QImage fromDib = ImageFromPackedDib(bmp.mid(14));
    ASSERT_FALSE(fromDib.isNull());
    EXPECT_EQ(fromDib.pixelColor(2, 1), QColor(10, 200, 30));
    EXPECT_TRUE(ImageFromPackedDib(QByteArray(12, 'x')).isNull());

    SetClipboardDib(bmp.mid(14));
    EXPECT_TRUE(messages.empty());
    // The same twelve bytes that gave a null image above must now raise exactly one message; the
    // check before this call shows that the good bitmap raised none.
    SetClipboardDib(QByteArray(12, 'x'));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Unable to set Clipboard data");
    // The answerer holds a reference to the local vector, so it must not outlive this test.
    SetPromptAnswerer({});
}

TEST(TrayIconRecord, TheTipIsCutTo127Characters)
{
    TrayIcon tray;
    // Template 166's document string is far longer than a tip may be.
    tray.AddWithIconResource(114, nullptr, 1563, 166);
    // Equality, not an upper bound, shows that the long text is cut at the limit rather than
    // dropped or shortened further.
    EXPECT_EQ(tray.GetTip().size(), TrayIcon::kMaxTipLength);
    EXPECT_TRUE(tray.GetTip().startsWith("Quorvex Painter\n"));
    EXPECT_EQ(tray.GetCallbackMessage(), 1563u);
    tray.Remove();
    EXPECT_FALSE(tray.IsShown());
}

TEST(FileVersion, TheProgramCarriesItsVersion)
{
    VS_FIXEDFILEINFO info{};
    // Stops here on failure, since the zeroed record would make the checks below meaningless.
    ASSERT_TRUE(GetOwnFileVersion(info));
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    // The high 16 bits hold the first part of the version and the low 16 the second: 9.1 would be
    // 0x00090001.
    EXPECT_EQ(info.dwProductVersionMS >> 16, kProgramVersion[0]);
    EXPECT_EQ(info.dwProductVersionMS & 0xFFFF, kProgramVersion[1]);
}

} // namespace
