/*
 * Copies each recorded file to a path from the name template or the save prompt. Fields lists the
 * stored members once, and Load, Save and assignment work from that list, while the copy
 * constructor names its member itself. Clone relies on that constructor.
 */
#include "recorder/CVideoFile.h"

#include "options/CaptureResult.h"
#include "capturewindows/CaptureTimeDialogs.h"
#include "shellitems/FileOperation.h"
#include "outputs/Ids.h"
#include "platform/base/Ask.h"
#include "recorder/RecorderIds.h"
#include "platform/registry/OptionFields.h"

#include <QFileInfo>

namespace {

constexpr int kCopyFiles = 0;

} // namespace

CVideoFile::CVideoFile() : COutput(OutputKind::File)
{
    m_NameTemplate.SetExtension("avi");
}

CVideoFile::CVideoFile(const CVideoFile& other) : COutput(other), m_NameTemplate(other.m_NameTemplate)
{
}

CVideoFile& CVideoFile::operator=(const CVideoFile& other)
{
    COutput::operator=(other);
    Fields().Copy(other, *this);
    return *this;
}

COutput* CVideoFile::Clone() const
{
    return new CVideoFile(*this);
}

const OptionFields<CVideoFile>& CVideoFile::Fields()
{
    using namespace optionfields;
    static const OptionFields<CVideoFile> fields{
        Part("\\Caption", &CVideoFile::m_NameTemplate),
    };
    return fields;
}

int CVideoFile::Load(const QString& key)
{
    // The base part goes first; if it fails, the template is not loaded.
    return COutput::Load(key) && Fields().Load(key, *this);
}

int CVideoFile::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CVideoFile::Output(const CaptureResult& result)
{
    auto targetPath = [this](QString& path) -> bool {
        // Method 0 asks the user for each file; the others let the template make the path.
        if (m_NameTemplate.FileNamingMethod == 0)
            return PromptSaveFileName(recorderids::IDS_VIDEO_FILE_FILTER, path, "avi");
        return m_NameTemplate.GetFilePath(path);
    };
    int ok = 1;
    if (result.Files.isEmpty()) {
        QString path;
        targetPath(path);
        return ok;
    }
    for (const QString& file : result.Files) {
        QString target;
        // Without a path the remaining files are skipped too, and the result so far is returned.
        if (!targetPath(target) || target.isEmpty())
            return ok;
        // The recording is already where it should go, so there is nothing to copy or to ask about
        // replacing.
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath())
            continue;
        // A file already there is replaced only when the user says so.
        if (QFileInfo::exists(target) &&
            !AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(target))) {
            // A refusal marks the result but the loop goes on with the next file.
            ok = 0;
            continue;
        }
        QString source = file;
        if (!FileOperation(kCopyFiles, source, target))
            ok = 0; // the file operation has said why
    }
    return ok;
}
