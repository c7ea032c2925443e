#pragma once
// One highlight set of a video profile: a coloured shape or a picture drawn around the cursor
// or after a click. Prepared once per recording (or preview paint) on the frame's device
// context, drawn centred on the cursor every frame, released after.

#include "platform/base/WinTypes.h"

#include <QString>

#include <atomic>
#include <memory>

class CDC;
template <class T> class OptionFields;
namespace Gdiplus {
class Graphics;
class Image;
} // namespace Gdiplus

class CHighlightOptions
{
public:
    CHighlightOptions();
    CHighlightOptions(const CHighlightOptions&) = delete;
    CHighlightOptions& operator=(const CHighlightOptions&) = delete;
    ~CHighlightOptions();

    // "Alpha", "IdShape", "ShapeSize", "HighlightFile", "ShapeColor", "Highlight", in that
    // order; the first failure ends with false.
    BOOL Save(const QString& key);
    BOOL Load(const QString& key);
    static const OptionFields<CHighlightOptions>& Fields();
    // The six settings; prepared objects are never shared.
    void CopyFrom(const CHighlightOptions& other);

    // Builds the image for drawing on dc (width and height unused). A shape side outside
    // 1..kMaxShapeSize, a picture that cannot be loaded or Highlight 0 leave nothing prepared.
    // Always 1.
    BOOL Prepare(CDC* dc, int width, int height);
    // The prepared image centred on (x, y), everything scaled; nothing when unprepared. 1.
    BOOL Draw(CDC* dc, int x, int y, float xScale, float yScale);
    void Release();
    bool IsPrepared() const { return m_pImage != nullptr; }
    // The prepared image (for previews and tests); null when unprepared.
    Gdiplus::Image* GetImage() const { return m_pImage.get(); }

    static constexpr int kMaxShapeSize = 1024;

    int Alpha = 100; // percent
    QString HighlightFile;
    int IdShape = 0;
    int ShapeSize = 48;
    COLORREF ShapeColor = 0xFF0000FF;
    int Highlight = 0; // 0 off, 1 shape, 2 picture file

    // Frames still to draw after a click: written by the user-interface thread, counted down by
    // the record thread. Zeroed by Prepare.
    std::atomic<int> m_nClickCount{0};

private:
    std::unique_ptr<Gdiplus::Graphics> m_pGraphics;
    std::unique_ptr<Gdiplus::Image> m_pImage;
};
