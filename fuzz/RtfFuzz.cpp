// Feeds arbitrary bytes to the RTF reader, writes what it read and reads that again: the second
// read must give the same text.

#include "platform/rtfcodec/RtfReader.h"
#include "platform/rtfcodec/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv); // fonts for the writer's default font
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    rtf::ReadRtf(bytes, &doc);
    if (doc.characterCount() > bytes.size() + 1)
        std::abort();
    QTextDocument again;
    if (!rtf::ReadRtf(rtf::WriteRtf(doc), &again) || again.toPlainText() != doc.toPlainText())
        std::abort();
    return 0;
}
