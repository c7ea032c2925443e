#include "outputs/CImageFile.h"

#include "options/CaptureResult.h"
#include "settings/OptionValues.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "imaging/FCObjImageView.h"
#include "outputs/Ids.h"
#include "outputs/OutputFiles.h"
#include "platform/base/Ask.h"
#include "platform/codecs/ImageExtensions.h"
#include "settings/ImageFileTypeTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

bool SaveImageAtDepth(const FCObjImage& image, const QString& path, int depth)
{
    return SaveImageFile(image, QFile::encodeName(path).constData(), depth);
}

// A grabbed picture goes out from its own pixels through the program's PNG writer: no copy of the
// picture, the rows compressed on several processors.
bool SavePngEncoded(const FCObjImage& picture, const QString& path)
{
    return picture.IsValidImage() &&
           codecs::WritePngFile(ViewOfImage(picture), QFile::encodeName(path).constData());
}

// The result's picture written to path at depth; false when the result carries none.
bool WriteResultPicture(const CaptureResult& result, const QString& path, int depth)
{
    return result.Image && SaveImageAtDepth(*result.Image, path, depth);
}

} // namespace

QString ImageFileTypeExtension(int type)
{
    // The output page lists the types in this order; the code is the position in the list.
    static const int types[kImageFileTypeCount] = {IMG_BMP, IMG_PCX, IMG_TIF, IMG_JPG, IMG_GIF, IMG_PNG, IMG_TGA};
    if (type < 0 || type >= int(std::size(types)))
        return QString();
    return QString::fromLatin1(codecs::ImageTypeExtension(types[type]));
}

namespace {

// Sets the template's extension from the file type; other types keep it.
void SetTypeExtension(CNameTemplate& names, int type)
{
    const QString ext = ImageFileTypeExtension(type);
    if (!ext.isEmpty())
        names.SetExtension(ext);
}

} // namespace

CImageFile::CImageFile() : COutput(OutputKind::File)
{
    SetTypeExtension(m_NameTemplate, m_nImageFileType);
}

CImageFile::CImageFile(const CImageFile& other) : COutput(other)
{
    *this = other;
}

CImageFile& CImageFile::operator=(const CImageFile& other)
{
    if (&other == this)
        return *this;
    COutput::operator=(other);
    Fields().Copy(other, *this);
    return *this;
}

COutput* CImageFile::Clone() const
{
    return new CImageFile(*this);
}

void CImageFile::SetImageFileType(int type)
{
    m_nImageFileType = type;
    SetTypeExtension(m_NameTemplate, type);
}

const OptionFields<CImageFile>& CImageFile::Fields()
{
    using namespace optionfields;
    using C = CImageFile;
    static const OptionFields<C> fields{
        Part("\\Caption", &C::m_NameTemplate),
        // A load keeps the stored extension, even when it does not match the type; a script's
        // type brings its extension with it.
        Field("ImageFileType", &C::m_nImageFileType)
            .Dispid(1)
            .Range(0, kImageFileTypeCount - 1)
            .OnPut([](C& o, const QVariant& v) { o.SetImageFileType(v.toInt()); }),
        Field("ImageColorDepth", &C::m_nImageColorDepth),
    };
    return fields;
}

int CImageFile::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CImageFile::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}

int CImageFile::PromptFileName(QString& path)
{
    // The save prompt over the savable image types; it also offers the colour depth.
    PromptRequest request;
    request.kind = PromptRequest::ImageFile;
    request.flags = OFN_OVERWRITEPROMPT;
    request.filter = BuildImageFileFilter(false).replace(QChar(0), QChar('|')) + '|';
    request.defaultExt = ImageFileTypeExtension(m_nImageFileType);
    request.imageType = GetImageTypeFromExtension("png"); // the type row the prompt starts on
    request.colorDepth = m_nImageColorDepth;
    request.path = PromptStartFolder(m_NameTemplate); // the folder the output names
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return 0;
    path = answer.paths.first();
    m_nImageColorDepth = answer.colorDepth;
    return 1;
}

bool CImageFile::TargetPath(QString& path)
{
    if (m_NameTemplate.FileNamingMethod == 0)
        return PromptFileName(path) != 0; // the prompt asks about an existing file itself
    return TemplateTargetPath(m_NameTemplate, path, false);
}

bool CImageFile::WriteResult(const CaptureResult& result, const QString& path)
{
    return WriteResultPicture(result, path, m_nImageColorDepth);
}

bool CImageFile::FolderRefused(const QString& keptIn)
{
    QString folder;
    if (m_NameTemplate.FileNamingMethod == 0
        || m_NameTemplate.GetDirectory(folder, m_NameTemplate.DefaultFolderId))
        return false;
    ReportUnwritten(TemplateWriteFailure(m_NameTemplate, {}, 0), keptIn);
    return true;
}

void CImageFile::ReportUnwritten(const QString& failure, const QString& keptIn)
{
    QString text = QStringLiteral("The capture could not be written: %1.").arg(failure);
    if (!keptIn.isEmpty())
        text += QStringLiteral("\n\nIt is kept in %1.").arg(QDir::toNativeSeparators(keptIn));
    AskMessage(text, MB_OK | MB_ICONERROR);
}

int CImageFile::Output(const CaptureResult& result)
{
    if (result.Files.isEmpty()) {
        QString path;
        if (!TargetPath(path)) {
            FolderRefused({});
            return 0;
        }
        errno = 0;
        if (WriteResult(result, path))
            return 1;
        ReportUnwritten(TemplateWriteFailure(m_NameTemplate, path, errno), {});
        return 0;
    }
    bool converted = false;
    for (const QString& file : result.Files) {
        QString path;
        if (!TargetPath(path)) {
            // A cancelled prompt ends the conversion; a name the template could not make fails,
            // and says why.
            return FolderRefused(file) || m_NameTemplate.FileNamingMethod != 0 ? 0 : 1;
        }
        // A capture's file comes with its picture still in memory: written from there, the
        // file is not read back.
        const FCObjImage* inMemory = result.PictureOfFile();
        if (inMemory && !inMemory->IsValidImage())
            inMemory = nullptr;
        FCObjImage image;
        if (!inMemory && !image.Load(QFile::encodeName(file).constData())) {
            converted = false;
            continue;
        }
        errno = 0;
        converted = SaveImageAtDepth(inMemory ? *inMemory : image, path, m_nImageColorDepth);
        if (!converted)
            ReportUnwritten(TemplateWriteFailure(m_NameTemplate, path, errno), file);
    }
    return converted ? 1 : 0;
}

CCaptureImageFile::CCaptureImageFile()
{
    SetImageFileType(m_nImageFileType);
}

void CCaptureImageFile::SetImageFileType(int type)
{
    m_nImageFileType = type;
    SetTypeExtension(m_CaptureTemplate, type);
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
        return WriteResultPicture(result, target, m_nImageColorDepth);
    });
}

int CCaptureImageFile::SaveCapturePicture(const FCObjImage& picture, QString& path)
{
    return NameAndWriteCapture(
        path, [&](const QString& target) { return SavePngEncoded(picture, target); });
}

const DispatchTable<CImageFile>& CImageFile::Dispatch()
{
    static const DispatchTable<CImageFile> table = Fields().Dispatch();
    return table;
}
