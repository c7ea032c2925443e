/*
 * Keeps PCM samples in a counted byte array and moves them to and from WAV files with a 44-byte
 * header. A sample here is one block, that is one value for every channel, so the count times
 * nBlockAlign gives the bytes. The format has to be set before the samples, because setting it
 * empties the buffer and supplies the block size. Loading changes the object only after every
 * check has passed.
 */
#include "platform/media/CWave.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

void CWaveBuffer::SetBuffer(std::unique_ptr<BYTE[]> data, int count, int sampleSize)
{
    m_data = std::move(data);
    // A null array always counts as 0 samples, whatever count was passed.
    m_count = m_data ? count : 0;
    m_sampleSize = sampleSize;
}

void CWaveBuffer::Allocate(int count, int sampleSize)
{
    // Negative values count as 0 and give no array. make_unique zeroes the bytes, so fresh samples
    // start at 0.
    const size_t bytes = size_t(std::max(count, 0)) * size_t(std::max(sampleSize, 0));
    SetBuffer(bytes ? std::make_unique<BYTE[]>(bytes) : nullptr, count, sampleSize);
    m_sampleSize = sampleSize;
}

// A buffer that already has samples keeps its length: 4 samples copied into a buffer of 10 leave 6
// zeroed. sampleSize must then match the buffer's own, because the limit is on the count and not
// on the bytes.
void CWaveBuffer::CopyFrom(const BYTE* source, int count, int sampleSize)
{
    if (!m_data)
        Allocate(count, sampleSize);
    const int n = std::min(count, m_count);
    // Returns before the clearing, so a null source leaves existing samples as they were.
    if (!m_data || !source || size_t(n) * size_t(sampleSize) == 0)
        return;
    std::memset(m_data.get(), 0, size_t(m_count) * size_t(m_sampleSize));
    std::memcpy(m_data.get(), source, size_t(n) * size_t(sampleSize));
}

CWave::CWave(const CWave& other)
{
    *this = other;
}

CWave& CWave::operator=(const CWave& other)
{
    if (this == &other)
        return *this;
    wFormatTag = other.wFormatTag;
    nChannels = other.nChannels;
    nSamplesPerSec = other.nSamplesPerSec;
    nAvgBytesPerSec = other.nAvgBytesPerSec;
    nBlockAlign = other.nBlockAlign;
    wBitsPerSample = other.wBitsPerSample;
    cbSize = other.cbSize;
    // Uses the nBlockAlign just copied, so the format fields have to come first.
    m_buffer.Allocate(other.GetNumSamples(), nBlockAlign);
    m_buffer.CopyFrom(other.m_buffer.GetBuffer(), other.GetNumSamples(), nBlockAlign);
    return *this;
}

// Stereo at 44100 Hz and 16 bits gives a block of 2 * 16 / 8 = 4 bytes and 176400 bytes per
// second. Format tag 1 is PCM.
void CWave::SetFormat(int channels, int samplesPerSec, int bitsPerSample)
{
    wFormatTag = 1;
    nChannels = WORD(channels);
    nSamplesPerSec = DWORD(samplesPerSec);
    nAvgBytesPerSec = DWORD(samplesPerSec * channels * bitsPerSample / 8);
    nBlockAlign = WORD(channels * bitsPerSample / 8);
    wBitsPerSample = WORD(bitsPerSample);
    cbSize = 0;
    m_buffer.SetBuffer(nullptr, 0, nBlockAlign);
}

void CWave::SetData(std::unique_ptr<BYTE[]> data, int count)
{
    m_buffer.SetBuffer(std::move(data), count, nBlockAlign);
}

void CWave::CopyData(const BYTE* data, int count)
{
    // Emptied first so that CopyFrom allocates exactly count samples instead of fitting them into
    // the old length.
    m_buffer.SetBuffer(nullptr, 0, nBlockAlign);
    m_buffer.CopyFrom(data, count, nBlockAlign);
}

bool CWave::Save(const QString& path) const
{
    const quint32 dataSize = quint32(GetNumSamples()) * nBlockAlign;
    QByteArray header(44, '\0');
    auto* p = reinterpret_cast<uchar*>(header.data());
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36: 1000 blocks of 4 bytes
    // give 4000 here and 4036 there.
    qToLittleEndian<quint32>(dataSize + 36, p + 4);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(wFormatTag, p + 20);
    qToLittleEndian<quint16>(nChannels, p + 22);
    qToLittleEndian<quint32>(nSamplesPerSec, p + 24);
    qToLittleEndian<quint32>(nAvgBytesPerSec, p + 28);
    qToLittleEndian<quint16>(nBlockAlign, p + 32);
    qToLittleEndian<quint16>(wBitsPerSample, p + 34);
    std::memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(dataSize, p + 40);
    // QSaveFile writes to a temporary file until commit, so a failed save leaves an existing file
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
        return false;
    if (dataSize && file.write(reinterpret_cast<const char*>(m_buffer.GetBuffer()), dataSize) !=
                        qint64(dataSize))
        return false;
    return file.commit();
}

bool CWave::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(44);
    if (header.size() != 44)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(header.constData());
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVEfmt ", 8) != 0 ||
        std::memcmp(p + 36, "data", 4) != 0)
        return false;
    const WORD blockAlign = qFromLittleEndian<quint16>(p + 32);
    const quint32 dataSize = qFromLittleEndian<quint32>(p + 40);
    if (blockAlign == 0)
        return false;
    // Whole blocks only: a data size of 10 with blocks of 4 gives 2 samples, and 8 bytes are read.
    const quint64 count = dataSize / blockAlign;
    const QByteArray data = file.read(qint64(count * blockAlign));
    // A short file is refused rather than read as silence.
    if (quint64(data.size()) != count * blockAlign || count > quint64(INT32_MAX))
        return false;
    wFormatTag = qFromLittleEndian<quint16>(p + 20);
    nChannels = qFromLittleEndian<quint16>(p + 22);
    nSamplesPerSec = qFromLittleEndian<quint32>(p + 24);
    nAvgBytesPerSec = qFromLittleEndian<quint32>(p + 28);
    // Has to be set before CopyData, which sizes the buffer by it.
    nBlockAlign = blockAlign;
    wBitsPerSample = qFromLittleEndian<quint16>(p + 34);
    cbSize = 0;
    CopyData(reinterpret_cast<const BYTE*>(data.constData()), int(count));
    return true;
}
