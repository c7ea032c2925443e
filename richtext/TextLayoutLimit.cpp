#include "richtext/TextLayoutLimit.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>

namespace {

// The tallest a single character can make a document: the tallest line of any of its fonts or
// pictures, with the largest paragraph spacing. The document's own margin is added once, not per
// character.
qreal TallestCharacter(const QTextDocument& doc)
{
    qreal line = QFontMetricsF(doc.defaultFont()).lineSpacing(), spacing = 0;
    for (const QTextFormat& f : doc.allFormats()) {
        if (f.isImageFormat())
            line = std::max(line, f.toImageFormat().height());
        else if (f.isCharFormat())
            line = std::max(line, QFontMetricsF(f.toCharFormat().font()).lineSpacing());
        else if (f.isBlockFormat()) {
            const QTextBlockFormat b = f.toBlockFormat();
            if (b.lineHeightType() == QTextBlockFormat::FixedHeight ||
                b.lineHeightType() == QTextBlockFormat::MinimumHeight)
                line = std::max(line, b.lineHeight());
            spacing = std::max(spacing, b.topMargin() + b.bottomMargin());
        } else if (f.isFrameFormat()) {
            const QTextFrameFormat fr = f.toFrameFormat();
            spacing = std::max(spacing, fr.topMargin() + fr.bottomMargin() + 2 * fr.border() +
                                            2 * fr.padding());
        }
    }
    return line + spacing;
}

// Once started, the layout goes on by itself on a timer, in steps of up to 200,000 characters:
// while measuring, only the measuring lays out, however the progress lets events through.
class HoldLayoutTimers : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Timer; }
};

} // namespace

bool FitsTextLayout(QTextDocument& doc, qreal textWidth,
                    const std::function<bool(int percent)>& progress)
{
    const qreal tallest = TallestCharacter(doc);
    const qreal margins = 2 * doc.documentMargin();
    // Even if every character made a line of its own, the document could not reach the limit.
    if (margins + doc.characterCount() * tallest <= kMaxTextLayoutHeight)
        return true;
    // Laying out up to a paragraph lays out the paragraphs within a few thousand characters
    // after it as well.
    constexpr int kReach = 4096;
    const int blocks = std::max(1, doc.blockCount());
    QAbstractTextDocumentLayout* layout = nullptr;
    HoldLayoutTimers hold;
    qreal bottom = margins;
    for (QTextBlock b = doc.begin(); b.isValid();) {
        // As many paragraphs as cannot pass the limit even if each of their characters made a
        // line, short of one that could, and of those within reach before it.
        qreal worst = bottom;
        QTextBlock last, danger;
        int n = 0;
        for (QTextBlock c = b; c.isValid() && n < 4096; c = c.next(), ++n) {
            worst += c.length() * tallest;
            if (worst > kMaxTextLayoutHeight) {
                danger = c;
                break;
            }
            last = c;
        }
        while (danger.isValid() && last.isValid() &&
               last.position() + last.length() + kReach > danger.position())
            last = last == b ? QTextBlock() : last.previous();
        if (!last.isValid())
            return false;
        if (!layout) {
            layout = doc.documentLayout();
            layout->installEventFilter(&hold);
            doc.setTextWidth(textWidth);
        }
        bottom = std::max(bottom, layout->blockBoundingRect(last).bottom());
        if (bottom > kMaxTextLayoutHeight ||
            (progress && !progress(int(qint64(last.blockNumber() + 1) * 100 / blocks))))
            return false;
        b = last.next();
    }
    return true;
}
