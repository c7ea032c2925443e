#pragma once
// The image-file output: writes a capture to a file named by its template, in its file type and
// colour depth; and the program-wide capture image file, which names and writes every captured
// picture under its own template before the profile's outputs run.

#include "options/CNameTemplate.h"
#include "outputs/COutput.h"
#include "platform/base/DispatchProperties.h"

class FCObjImage;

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

// The program-wide capture image file: its own template (m_CaptureTemplate, stored apart from
// every profile's), file type and depth. A capture is written here once; the profile's file
// outputs then write the picture from memory under their own templates.
class CCaptureImageFile
{
public:
    CCaptureImageFile();

    // Sets the template's extension from the file type (the file output's type numbering).
    void SetImageFileType(int type);
    // Names and writes the captured image in the automatic method; path out, also when the write
    // failed (empty when no name could be made). A name already in use gets the next free
    // number, without a question. Nonzero when the file was written.
    int SaveCaptureImage(const CaptureResult& result, QString& path);
    // The same for a grabbed picture that never became part of a result: written straight from
    // its pixels, PNG-encoded whatever the extension.
    int SaveCapturePicture(const FCObjImage& picture, QString& path);

    int m_nImageFileType = 5;
    int m_nImageColorDepth = 32;
    CNameTemplate m_CaptureTemplate;

private:
    // Names the capture file and has write put it there; path out, empty when no name was made.
    template <class Write>
    int NameAndWriteCapture(QString& path, Write write);
};

// The extension of an image file type code; empty for an unknown code.
QString ImageFileTypeExtension(int type);
// How many types the output page lists (BMP, PCX, TIFF, JPEG, GIF, PNG, TGA).
constexpr int kImageFileTypeCount = 7;
