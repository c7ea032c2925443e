/*
 * Writes a capture's text to one file and keeps the settings for it. Output first settles the
 * path, by prompt or from the name template, then gathers all bytes in memory and writes them in
 * one step, so a source that cannot be read ends the call before the write.
 */
#include "outputs/CTextFile.h"

#include "options/CaptureResult.h"
#include "platform/registry/OptionFields.h"
#include "outputs/Ids.h"
#include "outputs/OutputFiles.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"

#include <QFile>

namespace {
} // namespace

CTextFile::CTextFile() : COutput(OutputKind::File) {}

CTextFile::CTextFile(const CTextFile& other) : COutput(other)
{
    *this = other;
}

CTextFile& CTextFile::operator=(const CTextFile& other)
{
    if (&other == this)
        return *this;
    COutput::operator=(other);
    Fields().Copy(other, *this);
    return *this;
}

COutput* CTextFile::Clone() const
{
    return new CTextFile(*this);
}

const OptionFields<CTextFile>& CTextFile::Fields()
{
    using namespace optionfields;
    // Assignment, Save and Load all run over this list, so a setting left out of it would be
    // neither copied nor stored.
    static const OptionFields<CTextFile> fields{
        Part("\\Caption", &CTextFile::m_NameTemplate),
        Field("AppendToFile", &CTextFile::m_bAppendToFile),
    };
    return fields;
}

int CTextFile::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CTextFile::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}

int CTextFile::PromptFileName(QString& path)
{
    QString chosen = PromptStartFolder(m_NameTemplate); // the folder the output names
    if (!AskSaveFile(QString(), LoadStringText(outputids::IDS_TEXT_FILE_FILTER),
                     QStringLiteral("txt"), chosen) ||
        chosen.isEmpty())
        return 0;
    path = chosen;
    return 1;
}

// Writes the result's text, or else the contents of its files one after the other, to one file;
// with AppendToFile the file keeps what it held and the new text follows.
int CTextFile::Output(const CaptureResult& result)
{
    QString path;
    // Method 0 asks the user, and a cancelled or empty choice ends the output with 0. The other
    // methods take the path from the template.
    const bool named = m_NameTemplate.FileNamingMethod == 0
                           ? PromptFileName(path) != 0
                           : TemplateTargetPath(m_NameTemplate, path, m_bAppendToFile != 0);
    if (!named)
        return 0;

    QByteArray bytes;
    if (!result.Text.isEmpty()) {
        bytes = result.Text.toUtf8();
    } else {
        for (const QString& file : result.Files) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                return 0;
            bytes += in.readAll();
        }
    }
    // The old bytes go in front of the new ones: a file holding "abc" and new text "def" give
    // "abcdef", with no separator added. A file that does not exist yet gets just the new text.
    if (m_bAppendToFile) {
        QFile existing(path);
        if (existing.exists()) {
            if (!existing.open(QIODevice::ReadOnly))
                return 0;
            bytes.prepend(existing.readAll());
        }
    }
    return WriteFileAtomically(path, bytes) ? 1 : 0;
}
