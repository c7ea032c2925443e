#pragma once
// Mixed into the classes that show one picture of an image file (the editor document, the
// capture preview, the shape input page): it owns that picture, the current page of the file.

#include "platform/codecs/CxImage.h"

#include <memory>

class CxImageControl
{
public:
    CxImageControl() = default;
    CxImageControl(const CxImageControl&) = delete;
    CxImageControl& operator=(const CxImageControl&) = delete;

    // Takes the picture; the previous one is freed unless it is the same.
    void SetImage(CxImage* pImage)
    {
        if (pImage != m_pImage.get())
            m_pImage.reset(pImage);
    }
    CxImage* GetImage() const { return m_pImage.get(); }

private:
    std::unique_ptr<CxImage> m_pImage;
};
