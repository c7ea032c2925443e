#include "richtext/TextFiles.h"

#include "richtext/Ids.h"
#include "richtext/rtf/RtfCodePages.h"

#include <QStringDecoder>

QString DecodeTextFile(const QByteArray& bytes, int nDocType)
{
    if (nDocType == richtext_ids::DocTypeOemText)
        return rtf::DecodeCodePage(bytes, 437);
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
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
