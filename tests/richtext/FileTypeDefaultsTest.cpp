// The desktop's choices of programs are the user's: opening the rich-text editor writes no desktop
// entry and no default, whether or not another program opens text already; only the file-type
// choice the user makes (the Shell page's) does, and the entry it writes keeps the types of the
// entry the package installed. Read back with the desktop's own xdg-mime, in XDG folders of the
// test's own.

#include "settings/FileAssociations.h"
#include "tests/common/TestSupport.h"
#include "tests/richtext/EditorFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <ostream>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr UINT IDR_WORDPAD_TEMPLATE = 740;

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file of the user's desktop folders (XDG data and configuration), with its contents.
QMap<QString, QByteArray> DesktopFiles()
{
    QMap<QString, QByteArray> files;
    for (const QString& folder : {XdgDataHome(), XdgConfigHome()}) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.insert(file.fileName(), file.readAll());
        }
    }
    return files;
}

// What the desktop answers, asked as a file manager would.
QString DefaultOf(const QString& type)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", XdgDataHome());
    env.insert("XDG_CONFIG_HOME", XdgConfigHome());
    process.setProcessEnvironment(env);
    process.start("xdg-mime", {"query", "default", type});
    if (!process.waitForFinished(10000))
        return "xdg-mime did not answer";
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

struct Desktop
{
    const char* name;
    bool otherOpensText; // a text program is installed and is the desktop's choice
};

class FileTypeDefaults : public EditorFixture, public testing::WithParamInterface<Desktop>
{
protected:
    void SetUp() override
    {
        // The machine's desktop is a folder of the test's.
        const QString system = testsupport::TempPath("system");
        if (GetParam().otherOpensText) {
            Write(system + "/applications/other.desktop",
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
                  "MimeType=text/plain;application/rtf;\n");
            Write(system + "/applications/mimeinfo.cache",
                  "[MIME Cache]\ntext/plain=other.desktop;\napplication/rtf=other.desktop;\n");
        }
        // The program's package installed its entry there.
        Write(system + "/applications/quorvex.desktop",
              "[Desktop Entry]\nType=Application\nName=Quorvex\nExec=quorvex %f\n"
              "MimeType=application/x-quorvex-profile;\n");
        // It knows the MIME types the machine knows, and no other program.
        QDir().mkpath(system);
        ASSERT_TRUE(QFile::link("/usr/share/mime", system + "/mime"));
        qputenv("XDG_DATA_DIRS", system.toUtf8());
        qputenv("XDG_CONFIG_DIRS", testsupport::TempPath("no-config").toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        EditorFixture::SetUp();
        // The editor's template as the program makes it, with its file types.
        app->tmpl = new CSingleDocTemplate(IDR_WORDPAD_TEMPLATE, CWordPadDoc::GetThisClass(),
                                           EditorTestFrame::GetThisClass(),
                                           CWordPadView::GetThisClass());
        app->AddDocTemplate(app->tmpl);
    }
};

TEST_P(FileTypeDefaults, OpeningTheEditorChangesNoDefaultAndTheShellPagesChoiceStillDoes)
{
    const QString expected = GetParam().otherOpensText ? "other.desktop" : "";
    ASSERT_EQ(DefaultOf("text/plain"), expected);
    const QMap<QString, QByteArray> before = DesktopFiles();

    // A new text and an opened one, typed into and saved, as a user would.
    CWordPadDoc* doc = newDocument(0);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetView(), nullptr);
    const QString path = testsupport::TempPath("notes.txt");
    Write(path, "first line\n");
    ASSERT_NE(openDocument(path), nullptr);
    app->ExitInstance();

    EXPECT_EQ(DefaultOf("text/plain"), expected);
    EXPECT_EQ(DefaultOf("application/rtf"), expected);
    EXPECT_EQ(DesktopFiles().keys(), before.keys()) << "the editor wrote into the desktop's folders";
    EXPECT_TRUE(DesktopFiles() == before) << "the editor changed a file of the desktop's folders";

    // The Shell page's choice: pictures open in the program, text is left as it was.
    std::vector<ExtensionRecord> records;
    BuildExtensionList(records);
    for (ExtensionRecord& r : records)
        r.associated = r.ext == "png";
    QString error;
    ASSERT_TRUE(ApplyAssociations(records, false, &error)) << error.toStdString();
    EXPECT_EQ(DefaultOf("image/png"), "quorvex.desktop");
    EXPECT_EQ(DefaultOf("text/plain"), expected);
    // The user's entry now stands for the installed one: the program's profiles still open with it.
    QFile entry(AssociationDesktopFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    EXPECT_TRUE(text.contains("application/x-quorvex-profile;")) << text.toStdString();
    EXPECT_TRUE(text.contains("image/png;")) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, FileTypeDefaults,
                         testing::Values(Desktop{"NothingOpensText", false}, Desktop{"AnotherProgramOpensText", true}),
                         [](const testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

} // namespace
