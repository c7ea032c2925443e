#pragma once
// Adds recorded sound to an AVI file that holds video: PCM from canonical 44-byte WAV images,
// checked and collected by AddWave, then written by Close, which remuxes the video and one PCM
// stream, interleaved, into a temporary file that replaces the AVI. Reports codes only.

#include "platform/media/Vfw.h"

#include <QByteArray>
#include <QString>

class AviAudioMuxer
{
public:
    // Null when the file cannot be opened as a video file for writing.
    static AviAudioMuxer* Open(const QString& path);
    // sound: the WAV file's path (UTF-8) with SND_FILENAME, the WAV image with SND_MEMORY.
    // AVIERR_OK, or AVIERR_BADHANDLE (null record), AVIERR_BADFLAGS, AVIERR_BADPARAM (no sound),
    // AVIERR_ERROR (an earlier add failed), AVIERR_FILEOPEN, AVIERR_BADFORMAT (not the canonical
    // layout, a block align of 0, data beyond the image, or a format unlike the first sound's).
    static HRESULT AddWave(AviAudioMuxer* record, const QByteArray* sound, DWORD flags);
    // Writes the file (when sound was added) and frees the record. AVIERR_OK, AVIERR_BADHANDLE
    // for null, AVIERR_FILEWRITE when the new file could not be made (the old one stays).
    static HRESULT Close(AviAudioMuxer* record);

    struct Format
    {
        WORD formatTag = 0;
        WORD channels = 0; // 0: no sound yet
        DWORD samplesPerSec = 0;
        DWORD avgBytesPerSec = 0;
        WORD blockAlign = 0;
        WORD bitsPerSample = 0;
        bool operator==(const Format&) const = default;
    };

private:
    AviAudioMuxer() = default;
    HRESULT Write();

    QString m_path;
    Format m_format;
    int m_samplePosition = 0; // blocks
    QByteArray m_samples;
    bool m_error = false;
};
