#pragma once
// The pixel-processor interface: one operation run over one image by FCObjImage::ApplyProcessor,
// the two bases every processor derives from, the progress observer, the shared random
// generator of the random effects and the small helpers processors save and load with.

#include "platform/base/WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class FCObjImage;
class CBCGPRegistry;
class CBCGPRegistrySP;
template <class T> class OptionFields; // platform/registry/OptionFields.h

// Optional observer of a long run; every caller may pass none.
class FCProgressSink
{
public:
    virtual ~FCProgressSink() = default;
    virtual void ResetProgress() = 0;
    virtual void SetProgress(int percent) = 0;
};

class FCInterface_PixelProcess
{
public:
    virtual ~FCInterface_PixelProcess() = default;

    // Whether the processor can run on this image; a refused image is never entered.
    virtual bool ValidateImage(const FCObjImage& img) = 0;
    // 1: ProcessPixel for every pixel; 0: ProcessWholeImage once.
    virtual int QueryProcessMode() { return 1; }
    // Preparation before the run; may re-create the image, build tables or keep a copy.
    virtual void OnEnterProcess(FCObjImage& img) {}
    virtual void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) {}
    virtual void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) {}
    virtual void OnLeaveProcess(FCObjImage& img) {}
    // Parameters under a settings key (registry or settings file, whichever class the store
    // is switched to).
    virtual bool SaveToRegistry(const std::string& key) { return true; }
    virtual bool LoadFromRegistry(const std::string& key) { return true; }
};

// Base of every concrete processor: per pixel, with an optional backup of the unchanged image.
class FCSinglePixelProcessBase : public FCInterface_PixelProcess
{
public:
    FCSinglePixelProcessBase();
    FCSinglePixelProcessBase(const FCSinglePixelProcessBase& other);
    FCSinglePixelProcessBase& operator=(const FCSinglePixelProcessBase& other);
    ~FCSinglePixelProcessBase() override;

    // Pixels at 24 or 32 bits per pixel.
    bool ValidateImage(const FCObjImage& img) override;
    bool SaveToRegistry(const std::string& key) override { return true; }
    bool LoadFromRegistry(const std::string& key) override { return true; }

    // A new processor of the same class with the same parameters.
    virtual std::unique_ptr<FCSinglePixelProcessBase> Clone() const;

    // Replaces the backup by a copy of the image (pixels and position); none changes nothing.
    void SetBackupImage(const FCObjImage* img);
    FCObjImage* GetBackupImage() const { return m_pImgOld.get(); }

protected:
    std::unique_ptr<FCObjImage> m_pImgOld;
};

// Base of the processors that do their work on the whole image at once.
class FCPixelWholeImageBase : public FCSinglePixelProcessBase
{
public:
    int QueryProcessMode() override { return 0; }
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;
};

// The one process-wide generator the random effects draw from: draws 0..32767. A random
// effect seeds it from its own values when its run begins, so every run of the same values (a
// preview, and the change it previewed) draws the same numbers and paints the same picture.
// Lock-free, so any thread may draw.
namespace FCRandom {
constexpr int kMax = 32767;
void Seed(uint64_t seed);
void SeedFromValues(std::initializer_list<int64_t> values);
int Draw();
} // namespace FCRandom

// Limits shared by the processors.
inline int FClamp0255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline BYTE FClampByte(int v) { return BYTE(FClamp0255(v)); }
inline int FClampRange(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
// Gray value of a blue, green, red pixel.
inline int FGrayValue(const BYTE* p) { return (p[2] * 30 + p[1] * 59 + p[0] * 11) / 100; }
// Bytes of one pixel of an image of 8 bits or more.
int FPixelSpan(const FCObjImage& img);

// Writes a processor's values under a key: opens the key for writing, stops at the first value
// the store refuses, and reports whether everything was written.
class FCProcessorSettingsWriter
{
public:
    explicit FCProcessorSettingsWriter(const std::string& key);
    ~FCProcessorSettingsWriter();

    FCProcessorSettingsWriter& Int(const char* name, int value);
    // Fractions are stored as text with full precision so that they reload equal.
    FCProcessorSettingsWriter& Double(const char* name, double value);
    FCProcessorSettingsWriter& Bytes(const char* name, const void* data, size_t size);
    FCProcessorSettingsWriter& Text(const char* name, const std::string& value);
    bool Ok() const { return m_ok; }

private:
    std::unique_ptr<CBCGPRegistrySP> m_sp;
    CBCGPRegistry* m_reg = nullptr;
    bool m_ok = false;
};

// Reads values back in the same order: opens the key read-only, stops at the first missing
// value (later variables keep what they held) and reports whether everything was read.
class FCProcessorSettingsReader
{
public:
    explicit FCProcessorSettingsReader(const std::string& key);
    ~FCProcessorSettingsReader();

    FCProcessorSettingsReader& Int(const char* name, int& value);
    FCProcessorSettingsReader& Bool(const char* name, bool& value);
    FCProcessorSettingsReader& Byte(const char* name, BYTE& value);
    // Reads the text form; an integer stored by older versions still reads.
    FCProcessorSettingsReader& Double(const char* name, double& value);
    // Reads a byte value of exactly this size; any other size fails and changes nothing.
    FCProcessorSettingsReader& Bytes(const char* name, void* data, size_t size);
    FCProcessorSettingsReader& Text(const char* name, std::string& value);
    bool Ok() const { return m_ok; }

private:
    std::unique_ptr<CBCGPRegistrySP> m_sp;
    CBCGPRegistry* m_reg = nullptr;
    bool m_ok = false;
};
