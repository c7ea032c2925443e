// The editor with a Word 6 converter present (a fake library: a compound-file signature followed
// by RTF): the file dialogs list the Word 6 type, a file chosen in the open dialog reads through
// the converter, and a save as one written through it hands the RTF over in 4096-byte blocks.

#include "richtext/CConverter.h"
#include "richtext/DocTypes.h"
#include "richtext/RichTextSeams.h"
#include "tests/common/TestSupport.h"
#include "tests/richtext/EditorFixture.h"

#include <QTextBlock>
#include <QTextCursor>

#include <cstring>

using namespace richtext_ids;

namespace {

const QByteArray kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

class FakeWordLibrary : public IConverterLibrary
{
public:
    explicit FakeWordLibrary(std::vector<int>* blocks) : m_blocks(blocks) {}
    bool IsFormatCorrect(const QString& path) override
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.read(8) == kSignature;
    }
    int ForeignToRtf(const QString& path, char* buffer,
                     const std::function<int(int, int)>& writeOut) override
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.read(8) != kSignature)
            return 1;
        const QByteArray rtf = f.readAll();
        for (qsizetype at = 0; at < rtf.size(); at += 1000) {
            const qsizetype n = std::min<qsizetype>(1000, rtf.size() - at);
            std::memcpy(buffer, rtf.constData() + at, size_t(n));
            writeOut(int(n), int(at * 100 / rtf.size()));
        }
        return 0;
    }
    int RtfToForeign(const QString& path, char* buffer, const std::function<int()>& readIn) override
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(kSignature);
        for (int n; (n = readIn()) > 0;) {
            m_blocks->push_back(n);
            f.write(buffer, n);
        }
        return 0;
    }

private:
    std::vector<int>* m_blocks;
};

class ConverterFiles : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Before anything scans for converters: the scan runs once per process.
        SetRichTextSeams({[this](const QString& name) -> std::unique_ptr<IConverterLibrary> {
            if (name != "MSWD6_32.WPC")
                return nullptr;
            return std::make_unique<FakeWordLibrary>(&blocks);
        }});
        EditorFixture::SetUp();
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        SetRichTextSeams({});
    }
    const PromptRequest* lastFilePrompt() const
    {
        for (auto it = asked.rbegin(); it != asked.rend(); ++it)
            if (it->kind == PromptRequest::OpenFile || it->kind == PromptRequest::SaveFile)
                return &*it;
        return nullptr;
    }

    std::vector<int> blocks;
};

TEST_F(ConverterFiles, OpenAndSaveDialogsListWord6AndItsFilesGoThroughTheConverter)
{
    const QString word6 = GetDocTypeString(DocTypeWord6Editor, 0) + "|*.doc|";
    ASSERT_FALSE(GetDocTypeString(DocTypeWord6Editor, 0).isEmpty());

    // Open: the dialog offers Word 6 files, and the chosen one reads through the converter.
    const QString letter = testsupport::TempPath("letter.doc");
    WriteAll(letter, kSignature + "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Dear} reader\\par}");
    savePath = letter;
    app->OnFileOpenEditor();
    const PromptRequest* open = lastFilePrompt();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->kind, PromptRequest::OpenFile);
    EXPECT_TRUE(open->filter.contains(GetDocTypeString(DocTypeWord6Editor, 1) + "|*.doc|"))
        << open->filter.toStdString();
    ASSERT_EQ(app->tmpl->GetDocuments().size(), 1);
    auto* doc = static_cast<CWordPadDoc*>(app->tmpl->GetDocuments().first());
    EXPECT_EQ(doc->m_nDocType, DocTypeWord6Editor);
    QTextEdit* edit = doc->GetView()->GetTextEdit();
    EXPECT_EQ(edit->toPlainText(), "Dear reader");
    EXPECT_GE(edit->document()->firstBlock().begin().fragment().charFormat().fontWeight(),
              QFont::Bold);

    // Save as: Word 6 comes first in the save dialog, and the RTF reaches the converter in
    // 4096-byte blocks, the rest in the last.
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString(10000, 'w'));
    const QString copy = testsupport::TempPath("copy.doc");
    savePath = copy;
    ASSERT_TRUE(doc->DoSave({}, TRUE));
    const PromptRequest* save = lastFilePrompt();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->kind, PromptRequest::SaveFile);
    EXPECT_TRUE(save->filter.startsWith(word6)) << save->filter.toStdString();
    EXPECT_EQ(save->defaultExt, "doc");
    const QByteArray written = ReadAll(copy);
    ASSERT_TRUE(written.startsWith(kSignature));
    ASSERT_GE(blocks.size(), 3u);
    int total = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        total += blocks[i];
        if (i + 1 < blocks.size())
            EXPECT_EQ(blocks[i], 4096) << "block " << i;
    }
    EXPECT_GT(blocks.back(), 0);
    EXPECT_LE(blocks.back(), 4096);
    EXPECT_EQ(total, written.size() - kSignature.size());
    EXPECT_EQ(doc->GetPathName(), copy);
    EXPECT_EQ(doc->m_nDocType, DocTypeWord6Editor);

    // And the saved file reads back through the converter.
    auto* again = openDocument(copy);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetView()->GetTextEdit()->toPlainText(), "Dear reader" + QString(10000, 'w'));
}

} // namespace
