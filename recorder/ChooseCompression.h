#pragma once
// The compressor and sound-format choices of a video profile, and the system's recording mixer.
// The screen recorder's options page and the camera window share them.

#include "platform/base/WinTypes.h"
#include "platform/media/Vfw.h"

#include <QString>
#include <QStringList>

#include <vector>

class CWnd;
struct WAVEFORMATEX40;

// "Video Compression Setup" on the record: the compressors the AVI writer encodes with and their
// quality. True when the user confirmed (the record then holds the choice).
bool ChooseVideoCompressor(CWnd* pOwner, COMPVARS& cv);

// "Audio Format": the PCM formats the default sound input takes. Writes the choice into the 40
// bytes on OK. True on OK and on Cancel; false when the dialog could not be shown.
bool ChooseAudioFormat(WAVEFORMATEX40& format, CWnd* pOwner);

// The handlers "Video Compression Setup" offers, in its order.
const std::vector<DWORD>& OfferedVideoHandlers();

// One PCM format of the sound-format list.
struct PcmFormat
{
    int rate;
    int channels;
    int bits;
};
// Every PCM format the list may offer, in its order.
const std::vector<PcmFormat>& CandidatePcmFormats();
// The formats of CandidatePcmFormats the default sound input takes; why receives the device's
// reason when it takes none.
std::vector<PcmFormat> SupportedPcmFormats(QString* why = nullptr);
// "22,050 Hz, 16 Bit, Mono  43 KB/s".
QString DescribePcmFormat(const PcmFormat& f);

// The recording mixer: its program and arguments; empty when neither mixer is installed.
QStringList RecordingMixerCommand();
// The tooltip of a mixer button that stays grey.
QString NoRecordingMixerText();
// Starts the mixer; a mixer that does not start is told with its reason. False then.
bool StartRecordingMixer();
