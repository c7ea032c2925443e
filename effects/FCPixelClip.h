#pragma once
// Cuts an image by a gray mask picture: where the picture is dark the image stays, where it is
// light the image fades to white and becomes transparent.

#include "imaging/FCInterface_PixelProcess.h"

#include <string>

class FCPixelClip : public FCPixelWholeImageBase
{
public:
    // strPath: the mask picture; nAlpha 0..255 (255 makes the whole image transparent);
    // bOnlyMask: write the result into the image's pixels instead of replacing the image.
    FCPixelClip(const std::string& strPath, int nAlpha, bool bOnlyMask, bool bInvertPicture);
    void ProcessWholeImage(FCObjImage& img, FCProgressSink* progress) override;
    bool SaveToRegistry(const std::string& key) override;
    bool LoadFromRegistry(const std::string& key) override;
    static const OptionFields<FCPixelClip>& Fields();
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    const std::string& GetPath() const { return m_strPath; }
    int GetAlpha() const { return m_nAlpha; }
    bool IsOnlyMask() const { return m_bOnlyMask; }
    bool IsInvertPicture() const { return m_bInvertPicture; }

private:
    int m_nAlpha;
    std::string m_strPath;
    bool m_bOnlyMask;
    bool m_bInvertPicture;
};
