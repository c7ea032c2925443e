// The editor's desktop entry in a fresh XDG home, read back with the desktop's own xdg-mime: rich
// text nobody opens becomes the editor's, plain text another program opens stays that program's,
// and a later registration renews the entry without touching what the user chose since. The
// program looks defaults up itself; xdg-mime's answers check that it looks as the desktop does.

#include "settings/FileAssociations.h"
#include "tests/common/TestSupport.h"
#include "tests/richtext/EditorFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <ostream>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr UINT IDR_WORDPAD_TEMPLATE = 740;

QString Entry()
{
    return XdgDataHome() + "/applications/quorvex-wordpad.desktop";
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class RegisterFormats : public testing::Test
{
protected:
    void SetUp() override
    {
        // The machine's desktop is a folder of the test's: one program opens plain text.
        system = testsupport::TempPath("system");
        Write(system + "/applications/other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=text/plain;\n");
        Write(system + "/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=other.desktop;\n");
        qputenv("XDG_DATA_DIRS", system.toUtf8());
        qputenv("XDG_CONFIG_DIRS", testsupport::TempPath("no-config").toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        app = std::make_unique<EditorTestApp>();
        app->SetRegistryKey("Test Key");
    }
    void TearDown() override
    {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        if (app->tmpl)
            for (CDocument* doc : app->tmpl->GetDocuments())
                doc->SetModifiedFlag(FALSE);
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void useTemplate(UINT id)
    {
        app->tmpl = new CSingleDocTemplate(id, CWordPadDoc::GetThisClass(),
                                           EditorTestFrame::GetThisClass(),
                                           CWordPadView::GetThisClass());
        app->AddDocTemplate(app->tmpl);
    }
    // What the desktop answers, asked as a file manager would.
    static QString DefaultOf(const QString& type)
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

    QString system;
    std::unique_ptr<EditorTestApp> app;
};

TEST_F(RegisterFormats, RichTextNobodyOpensBecomesTheEditorsAndPlainTextStaysAnotherProgramsOwn)
{
    // A template without a registry file-type id registers nothing.
    useTemplate(0);
    EXPECT_FALSE(app->RegisterFormats());
    EXPECT_FALSE(QFileInfo::exists(Entry()));

    useTemplate(IDR_WORDPAD_TEMPLATE);
    Write(MimeAppsListFile(), "[Default Applications]\napplication/pdf=viewer.desktop;\n");
    ASSERT_TRUE(app->RegisterFormats());

    QFile entry(Entry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains("\nName=Quorvex WordPad\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nMimeType=text/rtf;text/plain;\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(" %f\n")) << text.toStdString();

    EXPECT_EQ(DefaultOf("text/rtf"), "quorvex-wordpad.desktop");
    EXPECT_EQ(DefaultOf("text/plain"), "other.desktop");
    QFile list(MimeAppsListFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("application/pdf=viewer.desktop;"));
}

TEST_F(RegisterFormats, OpeningTheEditorRenewsItsEntryAndKeepsTheUsersLaterChoice)
{
    useTemplate(IDR_WORDPAD_TEMPLATE);
    // Since an earlier registration the user chose another program for rich text (a desktop takes a default only
    // when its program is there), and the entry was damaged.
    Write(system + "/applications/writer.desktop",
          "[Desktop Entry]\nType=Application\nName=Writer\nExec=cat %f\nMimeType=text/rtf;\n");
    Write(MimeAppsListFile(), "[Default Applications]\ntext/rtf=writer.desktop;\n");
    Write(Entry(), "[Desktop Entry]\nName=broken\n");
    const QByteArray choices = [] {
        QFile f(MimeAppsListFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // The editor's view starts the registration as it is made; the exit waits for it.
    ASSERT_NE(app->tmpl->OpenDocumentFile({}, FALSE), nullptr);
    app->ExitInstance();

    QFile entry(Entry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("\nMimeType=text/rtf;text/plain;\n"));
    QFile list(MimeAppsListFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), choices);
    EXPECT_EQ(DefaultOf("text/rtf"), "writer.desktop");
}

} // namespace
