#include "platform/scanner/ScannerAcquire.h"

#include "platform/scanner/Sane.h"

#include <vector>

namespace scanner {

namespace {

QString StatusText(SANE_Status status)
{
    const char* text = sane_strstatus(status);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("error %1").arg(int(status));
}

// One frame's bytes as 8-bit samples.
void ToSamples(const std::vector<uint8_t>& raw, const SANE_Parameters& p, int rows, QByteArray& out)
{
    const int perPixel = p.format == SANE_FRAME_RGB ? 3 : 1;
    const int samplesPerLine = p.pixels_per_line * perPixel;
    out.resize(qsizetype(samplesPerLine) * rows);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* line = raw.data() + size_t(y) * size_t(p.bytes_per_line);
        char* to = out.data() + qsizetype(y) * samplesPerLine;
        for (int i = 0; i < samplesPerLine; ++i) {
            if (p.depth == 1) // line art: a set bit is black
                to[i] = (line[i / 8] >> (7 - i % 8)) & 1 ? 0 : char(0xFF);
            else if (p.depth == 16) // native byte order; keep the high byte
                to[i] = char(reinterpret_cast<const uint16_t*>(line)[i] >> 8);
            else
                to[i] = char(line[i]);
        }
    }
}

} // namespace

Picture Acquire(const QString& device, const std::atomic<bool>* cancel)
{
    Picture picture;
    SANE_Int version = 0;
    SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        picture.error = StatusText(status);
        return picture;
    }
    SANE_Handle handle = nullptr;
    status = sane_open(device.toLocal8Bit().constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        picture.error = StatusText(status);
        sane_exit();
        return picture;
    }
    status = sane_start(handle);
    SANE_Parameters p{};
    if (status == SANE_STATUS_GOOD)
        status = sane_get_parameters(handle, &p);
    if (status == SANE_STATUS_GOOD
        && ((p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) || p.depth == 0
            || p.bytes_per_line <= 0 || p.pixels_per_line <= 0)) {
        // Three-pass colour and other frame kinds are not read. The frame is still taken to its
        // end before the device is cancelled: some drivers stop their reader thread at any point,
        // and one stopped while it allocates leaves the allocator locked and the cancel waiting.
        picture.error = QStringLiteral("The device sends its picture in a form that cannot be read.");
        std::vector<SANE_Byte> block(64 * 1024);
        SANE_Int got = 0;
        while (!(cancel && cancel->load())
               && sane_read(handle, block.data(), SANE_Int(block.size()), &got) == SANE_STATUS_GOOD) {
        }
        sane_cancel(handle);
        sane_close(handle);
        sane_exit();
        return picture;
    }
    std::vector<uint8_t> raw;
    if (status == SANE_STATUS_GOOD) {
        std::vector<SANE_Byte> block(64 * 1024);
        for (;;) {
            if (cancel && cancel->load()) {
                sane_cancel(handle);
                status = SANE_STATUS_CANCELLED;
                break;
            }
            SANE_Int got = 0;
            status = sane_read(handle, block.data(), SANE_Int(block.size()), &got);
            if (status != SANE_STATUS_GOOD)
                break;
            raw.insert(raw.end(), block.begin(), block.begin() + got);
        }
        if (status == SANE_STATUS_EOF)
            status = SANE_STATUS_GOOD;
    }
    sane_cancel(handle);
    sane_close(handle);
    sane_exit();
    if (status == SANE_STATUS_CANCELLED) {
        picture.cancelled = true;
        return picture;
    }
    if (status != SANE_STATUS_GOOD) {
        picture.error = StatusText(status);
        return picture;
    }
    // A hand scanner may not know its height in advance: the rows that came.
    const int rows = int(raw.size() / size_t(p.bytes_per_line));
    if (rows == 0) {
        picture.error = QStringLiteral("The device sent no picture.");
        return picture;
    }
    picture.width = p.pixels_per_line;
    picture.height = rows;
    picture.channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    ToSamples(raw, p, rows, picture.samples);
    return picture;
}

} // namespace scanner
