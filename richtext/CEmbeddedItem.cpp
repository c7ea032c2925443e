/*
 * Measures and paints a range of the editor's text without touching the editor, by copying the
 * range into a temporary document and laying that out. DrawRange does both jobs: it works in
 * twips, lays out in pixels and reports hundredths of a millimetre. Picture calls it once for the
 * size and once to paint, with a separate unwrapped layout between them for the width.
 */
#include "richtext/CEmbeddedItem.h"

#include "richtext/CWordPadDoc.h"
#include "richtext/CWordPadView.h"
#include "platform/rtfcodec/RtfFormats.h"
#include "platform/rtfcodec/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace {

constexpr int kDisplayDpi = 96;
constexpr int kTwipsPerInch = 1440;
constexpr int kUnbounded = 32767;
// An empty range: one line of a 6-inch-wide text.
constexpr int kEmptyWidth = 5760;
constexpr int kEmptyHeight = 241;

// Rounds to the nearest whole number and multiplies as double, so the product cannot overflow an
// int. 1440 twips become 2540 hundredths of a millimetre.
int MulDiv(int number, int numerator, int denominator)
{
    return int(std::lround(double(number) * numerator / denominator));
}

} // namespace

CEmbeddedItem::CEmbeddedItem(CWordPadDoc* pDoc, int first, int last)
    : m_pDoc(pDoc), m_nFirst(first), m_nLast(last)
{
}

CWordPadView* CEmbeddedItem::GetView() const
{
    return m_pDoc ? m_pDoc->GetView() : nullptr;
}

// Leaves the part empty when there is no view or editor.
void CEmbeddedItem::RangeDocument(QTextDocument& part) const
{
    CWordPadView* view = GetView();
    QTextEdit* edit = view ? view->GetTextEdit() : nullptr;
    if (!edit)
        return;
    QTextDocument* text = edit->document();
    QTextCursor range(text);
    // The character count includes the final paragraph separator: "abc" counts 4, and its last
    // cursor position is 3. Clamping keeps a range valid after the text has become shorter.
    const int end = text->characterCount() - 1;
    range.setPosition(std::clamp(m_nFirst, 0, end));
    range.setPosition(m_nLast < 0 ? end : std::clamp(m_nLast, 0, end), QTextCursor::KeepAnchor);
    rtf::CopySelection(range, &part);
    part.setDocumentMargin(0);
}

double CEmbeddedItem::UsedWidth() const
{
    QTextDocument part;
    RangeDocument(part);
    return part.idealWidth();
}

bool CEmbeddedItem::DrawRange(QPainter* painter, QSize& size) const
{
    CWordPadView* view = GetView();
    QTextEdit* edit = view ? view->GetTextEdit() : nullptr;
    if (!edit)
        return false;
    int right = kUnbounded;
    // Mode 1 wraps at the window, mode 2 at the paper width less its margins, and other modes
    // leave the width practically unbounded. A viewport of 615 pixels in mode 1 gives 600 * 15 =
    // 9000 twips.
    if (view->GetWordWrap() == 1)
        right = MulDiv(edit->viewport()->width() - 15, kTwipsPerInch, kDisplayDpi);
    else if (view->GetWordWrap() == 2)
        right = view->GetPaperSize().width() - view->m_rectMargin.left() - view->m_rectMargin.right();
    right = std::max(right, 1);

    QTextDocument part;
    RangeDocument(part);
    int bottom = kEmptyHeight;
    if (part.isEmpty()) {
        right = kEmptyWidth;
    } else {
        // The width must be set before the height is read, as wrapping decides how many lines
        // there are.
        part.setTextWidth(rtf::TwipsToPixels(right));
        bottom = rtf::PixelsToTwips(part.documentLayout()->documentSize().height());
    }
    // 15 twips to the pixel, so this adds 45; an empty range becomes 286 high, or 287 outside mode
    // 1.
    bottom += (kTwipsPerInch / kDisplayDpi) * 3;
    if (painter && !part.isEmpty()) {
        QAbstractTextDocumentLayout::PaintContext context;
        // Keeps default-coloured text readable on Picture's white ground even when the desktop
        // palette has light text.
        context.palette.setColor(QPalette::Text, Qt::black);
        part.documentLayout()->draw(painter, context);
    }
    // Without wrapping to the window the text has a horizontal scroll bar.
    if (view->GetWordWrap() != 1)
        ++bottom;
    size = QSize(MulDiv(right, 2540, kTwipsPerInch), MulDiv(bottom, 2540, kTwipsPerInch));
    return true;
}

QImage CEmbeddedItem::Picture() const
{
    QSize himetric;
    if (!OnGetExtent(himetric))
        return {};
    // Hundredths of a millimetre to pixels at 96 an inch; as wide as the range's longest line,
    // not as the window, so that a copied picture comes without a white strip beside it.
    const int used = int(std::ceil(UsedWidth()));
    // Both sides are at least 1, since a QImage with a zero side is null and cannot be painted on.
    const QSize pixels(std::clamp(used, 1, std::max(1, MulDiv(himetric.width(), kDisplayDpi, 2540))),
                       std::max(1, MulDiv(himetric.height(), kDisplayDpi, 2540)));
    // Larger ranges are cut off at this side, not scaled down.
    constexpr int kMaxSide = 8192;
    QImage image(std::min(pixels.width(), kMaxSide), std::min(pixels.height(), kMaxSide),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QSize drawn;
    OnDraw(painter, drawn);
    return image;
}
