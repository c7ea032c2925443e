#pragma once
// The program-wide capture image file: its own template (m_CaptureTemplate, stored apart from
// every profile's), file type and depth. A capture is written here once, before the profile's
// outputs run; its file outputs then write the picture from memory under their own templates.

#include "options/CNameTemplate.h"

#include <QString>

class CaptureResult;
class FCObjImage;

class CCaptureImageFile
{
public:
    CCaptureImageFile();

    // Sets the template's extension from the file type (the file output's type numbering).
    void SetImageFileType(int type);
    // Names and writes the result's image in the automatic method; path out, also when the write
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
