/*
 * Turns the bytes of plain-text files into QString and back, and flattens a QTextDocument to plain
 * text. The document type picks the encoding both ways, but only reading falls back to CP1252;
 * writing a text type gives UTF-8. The flattening walks the frame tree recursively, each level
 * appending to a list of lines that is joined at the end.
 */
#include "richtext/TextFiles.h"

#include "richtext/Ids.h"
#include "platform/rtfcodec/RtfCodePages.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

QString DecodeTextFile(const QByteArray& bytes, int nDocType)
{
    if (nDocType == richtext_ids::DocTypeOemText)
        return rtf::DecodeCodePage(bytes, 437);
    // The mark goes before any decoding, or the CP1252 fallback would show it as three characters.
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the bytes count as an error, instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return rtf::DecodeCodePage(body, 1252);
}

QByteArray EncodeTextFile(const QString& text, int nDocType)
{
    if (nDocType == richtext_ids::DocTypeOemText)
        return rtf::EncodeCodePage(text, 437);
    return text.toUtf8();
}

namespace {

void AppendFrame(QTextFrame::iterator it, QStringList& lines)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                for (int r = 0; r < table->rows(); ++r)
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        // A cell spanning others is read once, where it starts.
                        if (cell.row() != r || cell.column() != c)
                            continue;
                        // One line a cell: its paragraphs side by side.
                        QStringList inCell;
                        AppendFrame(cell.begin(), inCell);
                        // Empty paragraphs are dropped before the join: "a", "" and "b" give "a
                        // b". An empty cell still adds an empty line.
                        inCell.removeAll(QString());
                        lines << inCell.join(QLatin1Char(' '));
                    }
            } else {
                AppendFrame(child->begin(), lines);
            }
            continue;
        }
        QString text;
        const QTextBlock block = it.currentBlock();
        for (auto f = block.begin(); !f.atEnd(); ++f)
            if (f.fragment().charFormat().objectType() == QTextFormat::NoObject)
                text += f.fragment().text();
        text.remove(QChar::ObjectReplacementCharacter);
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        lines << text;
    }
}

} // namespace

QString PlainTextOf(const QTextDocument& doc)
{
    QStringList lines;
    AppendFrame(doc.rootFrame()->begin(), lines);
    return lines.join(QLatin1Char('\n'));
}
