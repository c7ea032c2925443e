#include "outputs/CCaptureImageFile.h"

#include "options/CaptureResult.h"
#include "imaging/FCObjImage.h"
#include "imaging/FCObjImageView.h"
#include "outputs/CImageFile.h"
#include "outputs/OutputFiles.h"
#include "platform/codecs/Codecs.h"

#include <QFile>

namespace {

// A grabbed picture goes out from its own pixels through the program's PNG writer: no copy of the
// picture, the rows compressed on several processors.
bool SavePngEncoded(const FCObjImage& picture, const QString& path)
{
    return picture.IsValidImage() &&
           codecs::WritePngFile(ViewOfImage(picture), QFile::encodeName(path).constData());
}

} // namespace

CCaptureImageFile::CCaptureImageFile()
{
    SetImageFileType(m_nImageFileType);
}

void CCaptureImageFile::SetImageFileType(int type)
{
    m_nImageFileType = type;
    SetImageFileTypeExtension(m_CaptureTemplate, type);
}

template <class Write>
int CCaptureImageFile::NameAndWriteCapture(QString& path, Write write)
{
    const int method = m_CaptureTemplate.FileNamingMethod;
    if (method == 0)
        m_CaptureTemplate.FileNamingMethod = 2;
    QString target;
    const bool named = m_CaptureTemplate.GetFilePath(target) != FALSE;
    m_CaptureTemplate.FileNamingMethod = method;
    // A capture never replaces a file and never stops a series to ask: two captures within one
    // second both keep theirs.
    if (named)
        target = FreeFilePath(target);
    const bool written = !target.isEmpty() && write(target);
    path = target;
    return written ? 1 : 0;
}

int CCaptureImageFile::SaveCaptureImage(const CaptureResult& result, QString& path)
{
    return NameAndWriteCapture(path, [&](const QString& target) {
        return result.Image && SaveImageAtDepth(*result.Image, target, m_nImageColorDepth);
    });
}

int CCaptureImageFile::SaveCapturePicture(const FCObjImage& picture, QString& path)
{
    return NameAndWriteCapture(
        path, [&](const QString& target) { return SavePngEncoded(picture, target); });
}
