#pragma once
// One step of a filter list: an image effect with its processor, a caption put in front of a
// captured text, or an overlay drawn into recorded video frames. Every filter saves itself under
// a settings key ("Filter", "Desc" and its own values) and loads itself back.

#include "imaging/FCInterface_PixelProcess.h"
#include "platform/base/WinTypes.h"

#include <QString>

#include <functional>
#include <memory>

class CDC;
class CNameTemplate;
template <class T> class OptionFields;
class HdcGraphics;
namespace Gdiplus {
class Bitmap;
}

class CFilter
{
public:
    explicit CFilter(int id = 0) : m_nFilterId(id) {}
    virtual ~CFilter() = default;
    // A new filter of the same class and settings, owned by the caller.
    virtual std::unique_ptr<CFilter> Clone() const = 0;
    virtual BOOL Save(const QString& key);
    virtual BOOL Load(const QString& key);
    // "Filter", the id, and "Desc", its name; every filter saves them first.
    static const OptionFields<CFilter>& Fields();

    CFilter& operator=(const CFilter& other)
    {
        m_nFilterId = other.m_nFilterId;
        return *this;
    }
    int GetFilterId() const { return m_nFilterId; }

protected:
    CFilter(const CFilter&) = default;

    int m_nFilterId;
};

class CFilterImage : public CFilter
{
public:
    CFilterImage(int id, std::unique_ptr<FCSinglePixelProcessBase> processor);
    ~CFilterImage() override;
    std::unique_ptr<CFilter> Clone() const override;
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;

    FCSinglePixelProcessBase* GetProcessor() const { return m_pProcessor.get(); }
    // The old processor is deleted.
    void SetProcessor(std::unique_ptr<FCSinglePixelProcessBase> processor)
    {
        m_pProcessor = std::move(processor);
    }

private:
    std::unique_ptr<FCSinglePixelProcessBase> m_pProcessor;
};

class CFilterText : public CFilter
{
public:
    using CFilter::CFilter;
    // Rewrites the text in place.
    virtual void Apply(QString& text) = 0;
};

// Puts a caption, asked from the name template, in front of the text.
class CFilterTextCaption : public CFilterText
{
public:
    CFilterTextCaption();
    ~CFilterTextCaption() override;
    std::unique_ptr<CFilter> Clone() const override;
    void Apply(QString& text) override;

    CNameTemplate& GetTemplate() const { return *m_pTemplate; }

private:
    std::unique_ptr<CNameTemplate> m_pTemplate;
};

class CFilterVideo : public CFilter
{
public:
    using CFilter::CFilter;
    std::unique_ptr<CFilter> Clone() const override;
    virtual BOOL Draw(CDC* dc, int width, int height) { return TRUE; }
    virtual BOOL Prepare(CDC* dc, int width, int height) { return TRUE; }
    virtual void Release() {}
};

// An image laid over video frames at one of nine anchors, with an opacity.
class CWatermarkOptions : public CFilterVideo
{
public:
    CWatermarkOptions();
    ~CWatermarkOptions() override;
    CWatermarkOptions& operator=(const CWatermarkOptions& other);
    std::unique_ptr<CFilter> Clone() const override;
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CWatermarkOptions>& Fields();
    BOOL Draw(CDC* dc, int width, int height) override;
    BOOL Prepare(CDC* dc, int width, int height) override;
    void Release() override;

    bool IsPrepared() const { return m_pImage != nullptr; }
    POINT GetPosition() const { return POINT{m_nX, m_nY}; }

    int Alpha = 255; // a new watermark is drawn fully opaque
    QString m_strWatermark;
    DWORD Direction = 0;

private:
    int m_nX = 0;
    int m_nY = 0;
    std::unique_ptr<HdcGraphics> m_pGraphics;
    std::unique_ptr<Gdiplus::Bitmap> m_pImage;
};

// A new video caption filter (CVideoFilterCaption).
std::unique_ptr<CFilterVideo> CreateVideoCaptionFilter();

// A new filter of a list kind (1 image, 2 text, 3 video) from the id stored under the key, loaded
// from the key; none for a missing key or id, or an id the kind does not know.
std::unique_ptr<CFilter> CreateFilterFromKey(int kind, const QString& key);
