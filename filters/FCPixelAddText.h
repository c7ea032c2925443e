#pragma once
// The text stamp: a text drawing object rendered into a picture, given the object's own soft edge
// and drop shadow, and blended onto the image at one of nine anchors with the object's opacity.

#include "imaging/FCInterface_PixelProcess.h"

#include <memory>

class CTextObj;

class FCPixelAddText : public FCPixelWholeImageBase
{
public:
    // Takes the text object (none renders nothing); nSmoothMode non-zero renders anti-aliased.
    FCPixelAddText(std::unique_ptr<CTextObj> pText, int nSmoothMode, int nAnchor);
    ~FCPixelAddText() override;
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelAddText>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    // The stamp picture: the object rendered at 32 bits with its soft edge and shadow; empty
    // without an object or text.
    bool RenderStamp(FCObjImage& stamp) const;

    CTextObj* GetTextObj() const { return m_pText.get(); }
    int m_nSmoothMode;
    int m_nAnchor;

private:
    std::unique_ptr<CTextObj> m_pText;
};
