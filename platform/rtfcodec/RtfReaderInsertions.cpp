// What the reader places beside the text: pictures, embedded objects, the text boxes of shapes
// and the footnotes gathered at the end of the document.
#include "platform/rtfcodec/RtfReaderState.h"

#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QUrl>

#include <atomic>

namespace rtf::reader {

// A shape's text box is read into a document of its own and placed as a frame where the shape
// is anchored; the shape's result, which repeats that text for readers that know no shapes,
// is then passed over.
void Reader::startFrame()
{
    flushBytes();
    flushRun();
    m_frameDoc.clear();
    m_frame = Output();
    m_frame.cursor = QTextCursor(&m_frameDoc);
    m_out = &m_frame;
    m_shapeText = true;
}

void Reader::finishFrameText()
{
    flushBytes();
    flushRun();
    if (m_frame.blockHasContent)
        applyParagraph();
}

void Reader::insertFrame()
{
    m_out = &m_body;
    if (m_frameDoc.isEmpty() && m_frameDoc.rootFrame()->childFrames().isEmpty())
        return;
    enterTables(top().para.itap);
    flushRun();
    ++m_content;
    QTextFrameFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setPadding(4);
    QTextFrame* frame = cursor().insertFrame(format);
    CopyPictures(m_frameDoc, cursor().document());
    QTextCursor inside = frame->firstCursorPosition();
    inside.insertFragment(QTextDocumentFragment(&m_frameDoc));
    cursor() = frame->lastCursorPosition();
    cursor().movePosition(QTextCursor::NextBlock);
    m_body.blockPending = false;
    m_body.blockHasContent = false;
    m_frameDoc.clear();
}

void Reader::insertPicture(const QByteArray& raw, bool complete)
{
    m_pictHex.clear();
    ++m_pictures;
    beginContent();
    flushRun();
    const QImage image = PictureImage(m_pict, m_pictData, m_pixelBudget);
    // Names stay unique across documents, so a pasted picture never replaces another.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("rtfpict:%1").arg(++serial);
    cursor().document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    const QSizeF size = PictureDisplaySize(m_pict, image);
    f.setWidth(size.width());
    f.setHeight(size.height());
    // A picture cut off by the end of the file is written anew from what it shows.
    if (complete)
        f.setProperty(PictGroupProperty, raw);
    cursor().insertImage(f);
    m_pictData.clear();
    m_pict = PictureInfo();
}

void Reader::keepObjectPicture()
{
    // The object's result picture shows the object; the first one counts.
    ++m_pictures;
    if (m_objImage.isNull()) {
        m_objImage = PictureImage(m_pict, m_pictData, m_pixelBudget);
        m_objSize = PictureDisplaySize(m_pict, m_objImage);
    }
    m_pictData.clear();
    m_pictHex.clear();
    m_pict = PictureInfo();
}

void Reader::insertObject(const QByteArray& raw, bool complete)
{
    beginContent();
    flushRun();
    QImage image = m_objImage;
    QSizeF size = m_objSize;
    if (image.isNull() || size.isEmpty()) {
        // No picture of its own: a box of the object's size naming its class.
        const QSize box(int(TwipsToPixels(m_objWidth)), int(TwipsToPixels(m_objHeight)));
        image = ObjectBoxImage(QString::fromLatin1(m_objClass.trimmed()), box);
        size = image.size();
    }
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("rtfobject:%1").arg(++serial);
    cursor().document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(size.width());
    f.setHeight(size.height());
    // An object cut off by the end of the file is written as the picture it shows.
    if (complete)
        f.setProperty(ObjectGroupProperty, raw);
    cursor().insertImage(f);
    m_objClass.clear();
    m_objWidth = m_objHeight = 0;
    m_objImage = QImage();
    m_objSize = QSizeF();
}

void CopyPictures(const QTextDocument& from, QTextDocument* to)
{
    for (QTextBlock b = from.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QUrl url(f.toImageFormat().name());
            to->addResource(QTextDocument::ImageResource, url,
                            from.resource(QTextDocument::ImageResource, url));
        }
}

void Reader::switchOutput(bool notes)
{
    flushBytes();
    flushRun();
    if (!notes) {
        // A footnote ends its paragraph; the next one starts on a paragraph of its own.
        if (m_out->blockHasContent)
            applyParagraph();
        m_out->blockPending = m_out->blockPending || m_out->blockHasContent;
        m_out->blockHasContent = false;
    }
    m_out = notes ? &m_notes : &m_body;
}

// The document has no footnotes of its own: a note's mark is its number in brackets where it
// stands, and the notes follow the text at the end of the document, each starting with its mark.
void Reader::footnoteMark()
{
    const int number = m_out == &m_body ? m_footnotes + 1 : m_footnotes;
    for (QChar ch : QStringLiteral("[%1]").arg(number))
        appendChar(ch.unicode());
}

void Reader::appendNotes()
{
    m_notes.cursor.endEditBlock();
    if (m_notesDoc.isEmpty())
        return;
    QTextDocument* doc = m_body.cursor.document();
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    if (!end.block().text().isEmpty() || end.currentTable())
        end.insertBlock();
    CopyPictures(m_notesDoc, doc);
    end.insertFragment(QTextDocumentFragment(&m_notesDoc));
}

} // namespace rtf::reader
