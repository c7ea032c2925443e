#include "outputs/CImageFile.h"

#include "options/CaptureResult.h"
#include "platform/registry/OptionFields.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "outputs/Ids.h"
#include "outputs/OutputFiles.h"
#include "platform/base/Ask.h"
#include "platform/codecs/ImageExtensions.h"
#include "settings/ImageFileTypeTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

QString ImageFileTypeExtension(int type)
{
    // The output page lists the types in this order; the code is the position in the list.
    static const int types[kImageFileTypeCount] = {IMG_BMP, IMG_PCX, IMG_TIF, IMG_JPG, IMG_GIF, IMG_PNG, IMG_TGA};
    if (type < 0 || type >= int(std::size(types)))
        return QString();
    return QString::fromLatin1(codecs::ImageTypeExtension(types[type]));
}

void SetImageFileTypeExtension(CNameTemplate& names, int type)
{
    const QString ext = ImageFileTypeExtension(type);
    if (!ext.isEmpty())
        names.SetExtension(ext);
}

CImageFile::CImageFile() : COutput(OutputKind::File)
{
    SetImageFileTypeExtension(m_NameTemplate, m_nImageFileType);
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
    SetImageFileTypeExtension(m_NameTemplate, type);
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
    return result.Image && SaveImageAtDepth(*result.Image, path, m_nImageColorDepth);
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

const DispatchTable<CImageFile>& CImageFile::Dispatch()
{
    static const DispatchTable<CImageFile> table = Fields().Dispatch();
    return table;
}
