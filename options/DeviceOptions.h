#pragma once
// The recording device options of a video profile: the sound device with its wave format, and
// the video device with its compressor choice. The compressor choice keeps the 64-byte record
// and the four-character codes that stored settings and the file writer use; the codecs behind
// the codes are the FFmpeg libraries' encoders.

#include "platform/base/WinTypes.h"
#include "platform/media/Vfw.h"

#include <QString>

// Fills the record for the default compressor of a screen of the given depth: "DIB " at 4 bits,
// "MRLE" at 8, "MSVC" at 16, 24 and 32, no handler at any other depth.
void FillVideoCompressOptions(COMPVARS& cv, int bitsPerPixel);
// The same for the primary screen's depth.
void FillVideoCompressOptions(COMPVARS& cv);
// The description of the record's compressor; empty when no encoder serves its handler.
QString GetVideoCompressorName(const COMPVARS& cv);

// 40 bytes: a wave format with room for an extensible format.
struct WAVEFORMATEX40
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
    BYTE extra[22];
};
static_assert(sizeof(WAVEFORMATEX40) == 40, "the wave format record is 40 bytes");

// PCM, mono, 8000 samples of 16 bits per second, extra size 22 with the extra bytes zero.
void InitWaveFormat(WAVEFORMATEX40& format);

class CAudioDeviceOptions
{
public:
    CAudioDeviceOptions() { InitWaveFormat(WaveFormat); }

    int CameraDevice = -1;   // -1: the system's default device
    int RecorderDevice = -1; // no page changes it
    WAVEFORMATEX40 WaveFormat;
};

class CVideoDeviceOptions
{
public:
    CVideoDeviceOptions() { FillVideoCompressOptions(Compressor); }

    // The device, the whole compressor record and the ten settings after it.
    void CopyFrom(const CVideoDeviceOptions& other) { *this = other; }

    int Device = -1;
    COMPVARS Compressor;
    int FrameRate = 5;
    int CaptureMode = 0; // 0 normal, 1 a single frame at a time
    int TimeLapse = 0;
    int AutoConfigure = 1;
    int Reserved1[3] = {5, 1, 0};
    int Reserved2[3] = {5, 1, 0};
};
