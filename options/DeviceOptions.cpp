/*
 * Fills the compressor record and the wave format with their starting values, and turns a
 * compressor record back into a readable encoder name. The name lookup goes from the handler code
 * to a codec id and from there to an FFmpeg encoder, and yields an empty string wherever that
 * chain breaks.
 */
#include "options/DeviceOptions.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstring>

#include "platform/media/AviFrameWriter.h"
#include "platform/media/Ffmpeg.h"

void FillVideoCompressOptions(COMPVARS& cv, int bitsPerPixel)
{
    // Clearing everything first leaves the handler at 0 for a depth the switch does not list.
    std::memset(&cv, 0, sizeof(cv));
    cv.cbSize = sizeof(cv);
    cv.dwFlags = ICMF_COMPVARS_VALID;
    cv.fccType = ICTYPE_VIDEO;
    cv.lKey = 0;
    cv.lDataRate = 0;
    cv.lQ = -1; // the compressor's default quality
    switch (bitsPerPixel) {
    case 4:
        cv.fccHandler = MakeFourCC('D', 'I', 'B', ' ');
        break;
    case 8:
        cv.fccHandler = MakeFourCC('M', 'R', 'L', 'E');
        break;
    case 16:
    case 24:
    case 32:
        cv.fccHandler = MakeFourCC('M', 'S', 'V', 'C');
        break;
    default:
        break;
    }
}

void FillVideoCompressOptions(COMPVARS& cv)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the depth is 0, so the record gets no handler.
    FillVideoCompressOptions(cv, screen ? screen->depth() : 0);
}

QString GetVideoCompressorName(const COMPVARS& cv)
{
    if (cv.fccType != ICTYPE_VIDEO || cv.fccHandler == 0)
        return {};
    // Uncompressed frames carry the code "DIB " in the record and no tag in the file; "MRLE" is
    // named as the writer writes it, uncompressed.
    AVCodecID id = AV_CODEC_ID_NONE;
    const DWORD handler = AviFrameWriter::EffectiveHandler(cv.fccHandler);
    if (handler == MakeFourCC('D', 'I', 'B', ' '))
        id = AV_CODEC_ID_RAWVIDEO;
    else {
        // av_codec_get_id finds the end of the list by its null pointer.
        const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
        id = av_codec_get_id(tables, handler);
    }
    if (id == AV_CODEC_ID_NONE)
        return {};
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (!encoder)
        return {};
    return QString::fromUtf8(encoder->long_name ? encoder->long_name : encoder->name);
}

void InitWaveFormat(WAVEFORMATEX40& format)
{
    std::memset(&format, 0, sizeof(format));
    format.wFormatTag = 1; // PCM
    format.nChannels = 1;
    format.nSamplesPerSec = 8000;
    // 8000 samples * 2 bytes * 1 channel = 16000.
    format.nAvgBytesPerSec = 16000;
    format.nBlockAlign = 2;
    format.wBitsPerSample = 16;
    format.cbSize = 22;
}
