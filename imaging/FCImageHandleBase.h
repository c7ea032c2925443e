#pragma once
// An image file is read and written through a handle chosen by its extension. Readers append
// the images they make to a frame list, which owns them, and may hand over a property record;
// writers write the first image of the list they are given.

#include "imaging/FCObjImage.h"
#include "imaging/ImageFileProperty.h"
#include "imaging/PCL_Interface_Composite.h"

#include <filesystem>
#include <memory>
#include <vector>

using FCImageFrameList = PCL_Interface_Composite<FCObjImage>;
// The frames a writer is given; it does not own them.
using FCImageSaveList = std::vector<const FCObjImage*>;

class FCImageHandleBase
{
public:
    virtual ~FCImageHandleBase() = default;

    // Reads the whole file and hands it to LoadImageMemory; false for a missing or empty file.
    virtual bool LoadImageFile(const std::filesystem::path& path, FCImageFrameList& frames,
                               std::unique_ptr<ImageFileProperty>& property);
    virtual bool LoadImageMemory(const BYTE* pStart, size_t nSize, FCImageFrameList& frames,
                                 std::unique_ptr<ImageFileProperty>& property)
    {
        return false;
    }
    virtual bool SaveImageFile(const std::filesystem::path& path, const FCImageSaveList& frames,
                               const ImageFileProperty& property)
    {
        return false;
    }
};

// The program's own BMP reader and writer.
class FCImageHandle_Bmp : public FCImageHandleBase
{
public:
    bool LoadImageMemory(const BYTE* pStart, size_t nSize, FCImageFrameList& frames,
                         std::unique_ptr<ImageFileProperty>& property) override;
    bool SaveImageFile(const std::filesystem::path& path, const FCImageSaveList& frames,
                       const ImageFileProperty& property) override;
};

// The program's own TGA reader and writer.
class FCImageHandle_Tga : public FCImageHandleBase
{
public:
    bool LoadImageMemory(const BYTE* pStart, size_t nSize, FCImageFrameList& frames,
                         std::unique_ptr<ImageFileProperty>& property) override;
    bool SaveImageFile(const std::filesystem::path& path, const FCImageSaveList& frames,
                       const ImageFileProperty& property) override;
};

// PNG and TIFF through the drawing library's codecs, every frame, with the file's properties.
class FCImageHandle_Gdiplus : public FCImageHandleBase
{
public:
    bool LoadImageFile(const std::filesystem::path& path, FCImageFrameList& frames,
                       std::unique_ptr<ImageFileProperty>& property) override;
    bool LoadImageMemory(const BYTE* pStart, size_t nSize, FCImageFrameList& frames,
                         std::unique_ptr<ImageFileProperty>& property) override;
    bool SaveImageFile(const std::filesystem::path& path, const FCImageSaveList& frames,
                       const ImageFileProperty& property) override;
};

// Every other format through the image library, from files only, first frame only.
class FCImageHandle_CxImage : public FCImageHandleBase
{
public:
    bool LoadImageFile(const std::filesystem::path& path, FCImageFrameList& frames,
                       std::unique_ptr<ImageFileProperty>& property) override;
    bool SaveImageFile(const std::filesystem::path& path, const FCImageSaveList& frames,
                       const ImageFileProperty& property) override;
};
