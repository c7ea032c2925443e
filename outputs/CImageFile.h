#pragma once
// The image-file output: writes a capture to a file named by its template, in its file type and
// colour depth.

#include "options/CNameTemplate.h"
#include "outputs/COutput.h"
#include "platform/base/DispatchProperties.h"

class CImageFile : public COutput
{
public:
    CImageFile();
    CImageFile(const CImageFile& other);
    CImageFile& operator=(const CImageFile& other);

    COutput* Clone() const override;
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CImageFile>& Fields();
    CNameTemplate* GetNameTemplate() override { return &m_NameTemplate; }

    // Sets the file type and the template's extension from it; other types keep the extension.
    void SetImageFileType(int type);
    // The image save prompt; the chosen depth is kept.
    int PromptFileName(QString& path);

    static const DispatchTable<CImageFile>& Dispatch();

    int m_nImageFileType = 5; // 0 BMP, 1 PCX, 2 TIFF, 3 JPEG, 4 GIF, 5 PNG, 6 TGA
    int m_nImageColorDepth = 24;
    CNameTemplate m_NameTemplate;

private:
    bool TargetPath(QString& path);
    bool WriteResult(const CaptureResult& result, const QString& path);
    // Tells the user what could not be written and why ("PATH: reason"), and where the capture is
    // kept instead (nothing said for none).
    void ReportUnwritten(const QString& failure, const QString& keptIn);
    // Whether the template's folder cannot be made, told as above; the prompt method has none.
    bool FolderRefused(const QString& keptIn);
};

// The extension of an image file type code; empty for an unknown code.
QString ImageFileTypeExtension(int type);
// Sets the template's extension from the file type code; an unknown code keeps it.
void SetImageFileTypeExtension(CNameTemplate& names, int type);
// How many types the output page lists (BMP, PCX, TIFF, JPEG, GIF, PNG, TGA).
constexpr int kImageFileTypeCount = 7;
