#pragma once
// PCM sound in memory and in WAV files: a counted sample array, a format with its samples, and
// the canonical 44-byte WAV layout (nothing else is read or written).

#include "platform/base/WinTypes.h"

#include <QString>

#include <memory>

class CWaveBuffer
{
public:
    virtual ~CWaveBuffer() = default;

    // Takes ownership of data (count samples of sampleSize bytes).
    void SetBuffer(std::unique_ptr<BYTE[]> data, int count, int sampleSize);
    void Allocate(int count, int sampleSize);
    // Allocates when empty; then copies min(count, own count) samples, the rest zero.
    void CopyFrom(const BYTE* source, int count, int sampleSize);

    int GetSampleSize() const { return m_sampleSize; }
    int GetNumSamples() const { return m_count; }
    BYTE* GetBuffer() const { return m_data.get(); }

private:
    int m_sampleSize = 0;
    std::unique_ptr<BYTE[]> m_data;
    int m_count = 0;
};

class CWave
{
public:
    CWave() = default;
    CWave(const CWave& other);
    CWave& operator=(const CWave& other);
    virtual ~CWave() = default;

    // PCM of that shape; the samples become empty.
    void SetFormat(int channels, int samplesPerSec, int bitsPerSample);
    // Copies count samples, or takes the array over.
    void SetData(std::unique_ptr<BYTE[]> data, int count);
    void CopyData(const BYTE* data, int count);

    // The canonical layout; false (nothing changed) for another layout, a block align of 0 or a
    // file shorter than its data size says.
    bool Load(const QString& path);
    bool Save(const QString& path) const;
    // Creates or truncates the file; false when it cannot be written whole.
    bool SaveToFile(const QString& path) const { return Save(path); }

    const CWaveBuffer& GetBuffer() const { return m_buffer; }
    int GetNumSamples() const { return m_buffer.GetNumSamples(); }

    CWaveBuffer m_buffer;
    WORD wFormatTag = 1;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};
