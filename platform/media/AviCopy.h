#pragma once
// Copying the streams of an AVI file into a new one, packet by packet, as the audio muxer and the
// repair of a killed recording do.

#include "platform/media/Ffmpeg.h"

#include <QString>

#include <memory>

namespace avicopy {

struct InputCloser
{
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct OutputCloser
{
    void operator()(AVFormatContext* c) const
    {
        if (c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

// The file opened and its streams found; null when it cannot be read.
Input OpenInput(const QString& path);
// A stream of out with the parameters, time base and rate of source; null when it cannot be
// made. Bottom-up raw rows are marked in the reader's extra data but by the writer's option
// "flipped_raw_rgb": rawVideo is set for them and the option must be given to the header.
AVStream* AddCopiedStream(AVFormatContext* out, const AVStream* source, bool& rawVideo);

} // namespace avicopy
