/*
 * Runs pixel processors over images and supplies what they share: copying of the backup image, a
 * random generator and chained settings access. ApplyProcessor validates, enters, processes by
 * pixel or as a whole, and leaves, in that order. The generator is one atomic counter used by all
 * threads, so an effect must seed it before drawing to get repeatable numbers. The settings writer
 * and reader carry a success flag through their calls, and after the first failure the later calls
 * do nothing.
 */
#include "imaging/FCInterface_PixelProcess.h"

#include "imaging/FCObjImage.h"
#include "platform/registry/CBCGPRegistry.h"

#include <QString>

#include <atomic>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Driving a processor

bool FCObjImage::ApplyProcessor(FCInterface_PixelProcess& proc, FCProgressSink* progress)
{
    if (!proc.ValidateImage(*this))
        return false;
    // Runs before the mode is asked for and before any size or row pointer is taken, as it may
    // replace the pixels.
    proc.OnEnterProcess(*this);
    if (progress)
        progress->ResetProgress();
    switch (proc.QueryProcessMode()) {
    case 0:
        proc.ProcessWholeImage(*this, progress);
        break;
    case 1: {
        // The size is read after OnEnterProcess, which may have re-created the image.
        if (!IsValidImage())
            break;
        const int w = Width(), h = Height(), bpp = ColorBits();
        for (int y = 0; y < h; ++y) {
            BYTE* row = GetBits(0, y);
            // From 8 bits up a pixel starts on a byte, so its address is computed from the row: at
            // 24 bits, x = 10 lies 30 bytes in. Smaller pixels share bytes and go through GetBits.
            // The row pointer is held across the row, so ProcessPixel must not re-create the
            // image.
            for (int x = 0; x < w; ++x)
                proc.ProcessPixel(*this, x, y, bpp >= 8 ? row + x * (bpp / 8) : GetBits(x, y));
            // Counts finished rows, so the last one reports exactly 100; with h = 200, y = 49
            // gives 25.
            if (progress)
                progress->SetProgress((y + 1) * 100 / h);
        }
        break;
    }
    default:
        break;
    }
    // Reached in every mode, even when entering left no valid image, so cleanup here pairs with
    // OnEnterProcess. True means the processor was accepted, not that pixels changed.
    proc.OnLeaveProcess(*this);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bases

FCSinglePixelProcessBase::FCSinglePixelProcessBase() = default;

// Makes a deep copy, since the backup is solely owned; without one in the source, the new object
// has none either.
FCSinglePixelProcessBase::FCSinglePixelProcessBase(const FCSinglePixelProcessBase& other)
{
    SetBackupImage(other.m_pImgOld.get());
}

FCSinglePixelProcessBase& FCSinglePixelProcessBase::operator=(const FCSinglePixelProcessBase& other)
{
    if (this != &other) {
        // SetBackupImage ignores null, so without this reset a source that has no backup would
        // leave the old one in place.
        m_pImgOld.reset();
        SetBackupImage(other.m_pImgOld.get());
    }
    return *this;
}

// Defined here because the header only forward-declares FCObjImage, and unique_ptr needs the full
// type to delete it.
FCSinglePixelProcessBase::~FCSinglePixelProcessBase() = default;

bool FCSinglePixelProcessBase::ValidateImage(const FCObjImage& img)
{
    return img.IsValidImage() && (img.ColorBits() == 24 || img.ColorBits() == 32);
}

// Copies through the copy constructor of this very class, so a derived processor has to override
// it or its clone loses the derived part.
std::unique_ptr<FCSinglePixelProcessBase> FCSinglePixelProcessBase::Clone() const
{
    return std::make_unique<FCSinglePixelProcessBase>(*this);
}

void FCSinglePixelProcessBase::SetBackupImage(const FCObjImage* img)
{
    if (!img)
        return;
    // The copy is finished before the old backup is released, so passing the current backup itself
    // works.
    auto copy = std::make_unique<FCObjImage>();
    *copy = *img;
    m_pImgOld = std::move(copy);
}

// Without this override a clone would be a plain FCSinglePixelProcessBase and run in mode 1
// instead of 0.
std::unique_ptr<FCSinglePixelProcessBase> FCPixelWholeImageBase::Clone() const
{
    return std::make_unique<FCPixelWholeImageBase>(*this);
}

int FPixelSpan(const FCObjImage& img)
{
    return img.ColorBits() / 8;
}

// ---------------------------------------------------------------------------------------------
// The shared random generator: a counter stepped atomically and mixed (SplitMix64), so draws
// from several threads never tear the state.

namespace {
std::atomic<uint64_t> g_randomState{0x853c49e6748fea9bULL};

// Each step is reversible, so different counter values never mix to the same result.
uint64_t mix64(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
} // namespace

namespace FCRandom {

void Seed(uint64_t seed)
{
    g_randomState.store(seed, std::memory_order_relaxed);
}

// Folds the values in one by one, so their order matters as well; an empty list gives the fixed
// starting seed.
void SeedFromValues(std::initializer_list<int64_t> values)
{
    uint64_t seed = 0x853c49e6748fea9bULL;
    for (int64_t v : values)
        seed = mix64(seed ^ uint64_t(v));
    Seed(seed);
}

int Draw()
{
    constexpr uint64_t kStep = 0x9e3779b97f4a7c15ULL;
    // fetch_add returns the old value, so the step is added again to get this draw's own state.
    // Concurrent draws get different states, and overflow simply wraps. Relaxed order is enough
    // because no other data depends on the counter.
    const uint64_t s = g_randomState.fetch_add(kStep, std::memory_order_relaxed) + kStep;
    return int(mix64(s) >> 49); // the top 15 bits: 0..32767
}

} // namespace FCRandom

// ---------------------------------------------------------------------------------------------
// Settings helpers

namespace {
QString q(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

FCProcessorSettingsWriter::FCProcessorSettingsWriter(const std::string& key)
    : m_sp(std::make_unique<CBCGPRegistrySP>())
{
    m_reg = &m_sp->Create(FALSE, FALSE);
    m_ok = m_reg->CreateKey(QString::fromStdString(key));
}

FCProcessorSettingsWriter::~FCProcessorSettingsWriter() = default;

FCProcessorSettingsWriter& FCProcessorSettingsWriter::Int(const char* name, int value)
{
    m_ok = m_ok && m_reg->Write(q(name), value);
    return *this;
}

FCProcessorSettingsWriter& FCProcessorSettingsWriter::Double(const char* name, double value)
{
    // 17 significant digits bring a double back exactly: 0.1 is stored as "0.10000000000000001".
    m_ok = m_ok && m_reg->Write(q(name), QString::number(value, 'g', 17));
    return *this;
}

FCProcessorSettingsWriter& FCProcessorSettingsWriter::Bytes(const char* name, const void* data,
                                                            size_t size)
{
    m_ok = m_ok && m_reg->Write(q(name), static_cast<const BYTE*>(data), UINT(size));
    return *this;
}

FCProcessorSettingsWriter& FCProcessorSettingsWriter::Text(const char* name,
                                                           const std::string& value)
{
    m_ok = m_ok && m_reg->Write(q(name), QString::fromStdString(value));
    return *this;
}

FCProcessorSettingsReader::FCProcessorSettingsReader(const std::string& key)
    : m_sp(std::make_unique<CBCGPRegistrySP>())
{
    m_reg = &m_sp->Create(FALSE, TRUE);
    m_ok = m_reg->Open(QString::fromStdString(key));
}

FCProcessorSettingsReader::~FCProcessorSettingsReader() = default;

FCProcessorSettingsReader& FCProcessorSettingsReader::Int(const char* name, int& value)
{
    // Reads into a local, so a failed read leaves the caller's value alone.
    int v = 0;
    m_ok = m_ok && m_reg->Read(q(name), v);
    if (m_ok)
        value = v;
    return *this;
}

FCProcessorSettingsReader& FCProcessorSettingsReader::Bool(const char* name, bool& value)
{
    int v = 0;
    Int(name, v);
    if (m_ok)
        value = v != 0;
    return *this;
}

FCProcessorSettingsReader& FCProcessorSettingsReader::Byte(const char* name, BYTE& value)
{
    int v = 0;
    Int(name, v);
    // Keeps the low 8 bits: a stored 300 would load as 44.
    if (m_ok)
        value = BYTE(v);
    return *this;
}

FCProcessorSettingsReader& FCProcessorSettingsReader::Double(const char* name, double& value)
{
    if (!m_ok)
        return *this;
    QString text;
    // A missing or unparsable text does not clear m_ok yet; the integer read below decides.
    if (m_reg->Read(q(name), text)) {
        bool parsed = false;
        const double v = text.trimmed().toDouble(&parsed);
        if (parsed) {
            value = v;
            return *this;
        }
    }
    // Older versions stored the value truncated to an integer.
    int v = 0;
    m_ok = m_reg->Read(q(name), v);
    if (m_ok)
        value = v;
    return *this;
}

FCProcessorSettingsReader& FCProcessorSettingsReader::Bytes(const char* name, void* data,
                                                            size_t size)
{
    if (!m_ok)
        return *this;
    QByteArray bytes;
    // The size is compared before the copy, so memcpy neither overruns data nor fills it partly.
    m_ok = m_reg->Read(q(name), bytes) && size_t(bytes.size()) == size;
    if (m_ok)
        std::memcpy(data, bytes.constData(), size);
    return *this;
}

FCProcessorSettingsReader& FCProcessorSettingsReader::Text(const char* name, std::string& value)
{
    QString v;
    m_ok = m_ok && m_reg->Read(q(name), v);
    if (m_ok)
        value = v.toStdString();
    return *this;
}
