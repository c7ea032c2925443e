#pragma once
// The FFmpeg libraries as the program uses them: their own headers and names, but the libraries
// are opened by the first call into them (platform/base/LibraryOnUse.h). When they cannot be
// opened, opening or creating a file fails with AVERROR(ENOSYS), av_strerror gives the loader's
// reason, no encoder is found and freeing does nothing.

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/macros.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// Opens the libraries now rather than at their first call: a recording opens them before its
// first frame, so that loading them (a tenth of a second and more) does not cost it frames.
// False when they cannot be opened.
bool OpenFfmpegLibraries();
// The same, and registers the device and filter inputs ("video4linux2", "lavfi") once.
bool OpenFfmpegDevices();

// FFmpeg's text for an error code (av_strerror).
QString AvError(int code);
