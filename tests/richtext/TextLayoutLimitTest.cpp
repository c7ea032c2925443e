// Documents too tall for the text view's layout are found out before a view lays them out (it
// would never finish); ordinary ones are not even measured.

#include "richtext/TextLayoutLimit.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

QString Lines(int count, const QString& line)
{
    QString text;
    text.reserve(count * (line.size() + 1));
    for (int i = 0; i < count; ++i)
        text += line + '\n';
    return text;
}

TEST(TextLayoutLimit, ShortDocumentsFitWithoutBeingLaidOut)
{
    QTextDocument doc;
    doc.setPlainText(Lines(5000, "A line of an ordinary letter, neither short nor long."));
    int told = 0;
    EXPECT_TRUE(FitsTextLayout(doc, 600, [&](int) { return ++told, true; }));
    EXPECT_EQ(told, 0) << "not measured";
}

// In 72-point type 100,000 lines are about 11 million pixels tall.
void BigLines(QTextDocument& doc)
{
    QFont font = doc.defaultFont();
    font.setPointSize(72);
    doc.setDefaultFont(font);
    doc.setPlainText(Lines(100000, "x"));
}

TEST(TextLayoutLimit, ManyParagraphsPastTheLimitAreRefused)
{
    QTextDocument doc;
    BigLines(doc);
    std::vector<int> told;
    EXPECT_FALSE(
        FitsTextLayout(doc, 600, [&](int percent) { return told.push_back(percent), true; }));
    EXPECT_FALSE(told.empty());
    // Measured only as far as the limit: the last lines were never laid out.
    EXPECT_LT(told.back(), 100);

    // Stopping the measuring refuses too.
    QTextDocument more;
    BigLines(more);
    EXPECT_FALSE(FitsTextLayout(more, 600, [](int) { return false; }));
}

TEST(TextLayoutLimit, OneParagraphThatCouldPassTheLimitIsRefusedWithoutLayingItOut)
{
    QTextDocument doc;
    doc.setPlainText(QString(3'000'000, 'w'));
    EXPECT_FALSE(FitsTextLayout(doc, 600));
    EXPECT_EQ(doc.begin().layout()->lineCount(), 0) << "laid out";
}

} // namespace
