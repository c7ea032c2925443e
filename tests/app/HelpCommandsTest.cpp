// The help menus' commands in a running program: the update check against python3's web server
// on loopback (a newer, the same and an older version, and the answers that hold no version),
// the about box with its links, the tip of the day over a tips file of the test's own, and a
// print job on the printer set up for the session.

#include "app/CQuorvexApp.h"
#include "app/CTipDlg.h"
#include "app/Ids.h"
#include "app/ProgramServices.h"
#include "app/WebAddresses.h"
#include "captor/CCaptorMainFrame.h"
#include "outputs/CPrinterOptions.h"
#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/registry/AppProfile.h"
#include "settings/CommonSettings.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QDesktopServices>
#include <QLineEdit>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// What the process writes on its standard error while the object lives, Qt's warnings included.
class StderrCapture
{
public:
    StderrCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (m_file)
            dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        Restore();
        if (m_file)
            std::fclose(m_file);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string Text()
    {
        Restore();
        std::string text;
        if (!m_file)
            return "(no file to catch it)";
        std::rewind(m_file);
        for (int c; (c = std::fgetc(m_file)) != EOF;)
            text += char(c);
        return text;
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    int m_saved = -1;
};

using namespace app_ids;

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Records every web address the program opens instead of starting a browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    Browser()
    {
        QDesktopServices::setUrlHandler("http", this, "open");
        QDesktopServices::setUrlHandler("https", this, "open");
    }
    ~Browser() override
    {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

constexpr VersionParts kOurs{9, 0, 0, 0};

struct UpdateCase
{
    const char* name;
    const char* folder; // served folder whose version.txt answers; "" for none
    QByteArray version;
    UpdateCheckResult::Kind kind;
    const char* reason; // a part of the reason
};

} // namespace

TEST(UpdateCheck, EachAnswerOfTheServerEndsInItsOwnOutcome)
{
    const QString site = testsupport::TempPath("site");
    QByteArray huge = "9.9.9.9\n";
    huge += QByteArray(100000, 'x');
    const UpdateCase cases[] = {
        {"older", "older", "8.5.0.0\n", UpdateCheckResult::Latest, ""},
        {"same, short form", "same", "9.0\r\n", UpdateCheckResult::Latest, ""},
        {"newer", "newer", "  9.0.0.1  \nmore text\n", UpdateCheckResult::Newer, ""},
        {"no such file", "missing", {}, UpdateCheckResult::Failed, "answered 404"},
        {"a web page", "html", "<html><body>moved</body></html>\n", UpdateCheckResult::Failed, "No version"},
        {"bytes", "binary", QByteArray("\x00\xff\x10\x9c", 4), UpdateCheckResult::Failed, "No version"},
        {"a part above 65535", "part", "9.70000.0.0", UpdateCheckResult::Failed, "No version"},
        {"larger than the cap", "huge", huge, UpdateCheckResult::Failed, "No version"},
    };
    for (const UpdateCase& c : cases)
        if (!c.version.isNull())
            WriteFile(site + "/" + c.folder + "/version.txt", c.version);
    testsupport::LoopbackWebServer server(site);
    ASSERT_NE(server.m_port, 0);
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateCheckResult result = CheckForUpdate(server.Url(c.folder), kOurs);
        EXPECT_EQ(result.kind, c.kind) << result.reason.toStdString();
        EXPECT_TRUE(result.reason.contains(QString::fromLatin1(c.reason))) << result.reason.toStdString();
    }
    const UpdateCheckResult newer = CheckForUpdate(server.Url("newer"), kOurs);
    EXPECT_EQ(newer.server, (VersionParts{9, 0, 0, 1}));
    // No server: a closed port, a host no name server knows.
    for (const char* home : {"http://127.0.0.1:1/", "http://quorvex-update.invalid/"}) {
        SCOPED_TRACE(home);
        const UpdateCheckResult result = CheckForUpdate(home, kOurs);
        EXPECT_EQ(result.kind, UpdateCheckResult::Failed);
        EXPECT_FALSE(result.reason.isEmpty());
    }
}

using HelpCommands = apptest::AppFixture<CQuorvexApp>;

TEST_F(HelpCommands, CheckForUpdateSaysOneThingAndOffersTheDownloadPageOfANewerVersion)
{
    const QString site = testsupport::TempPath("site");
    WriteFile(site + "/old/version.txt", "8.5.0.0\n");
    WriteFile(site + "/new/version.txt", "9.0.0.1\n");
    testsupport::LoopbackWebServer server(site);
    ASSERT_NE(server.m_port, 0);
    Start({});
    Browser browser;
    testsupport::AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer yes;
        yes.result = r.kind == PromptRequest::YesNo ? IDYES : IDOK;
        return yes;
    });
    // A user finds it in the capture window's Website menu; without a home address it is grey.
    auto* frame = dynamic_cast<CCaptorMainFrame*>(app->GetCaptureMainFrame());
    ASSERT_NE(frame, nullptr);
    CBCGPRibbonBaseElement* entry = frame->GetRibbonBar()->FindByID(ID_CHECK_FOR_UPDATE);
    ASSERT_NE(entry, nullptr) << "no Check for Update in the Website menu";
    EXPECT_EQ(entry->GetText(), "Check for &Update...");
    frame->UpdateCmdUI();
    EXPECT_FALSE(entry->IsEnabled());
    appprofile::WriteProfileString("Settings", "DownloadPage", "http://example.invalid/download");

    struct Row
    {
        QString home;
        PromptRequest::Kind kind;
        QString text;
    };
    const Row rows[] = {
        {server.Url("old"), PromptRequest::MessageBox, "You already have the latest version of Quorvex."},
        {server.Url("new"), PromptRequest::YesNo, "A newer version of Quorvex was found. View more information?"},
        {server.Url("gone"), PromptRequest::MessageBox, "Failed to check new version of Quorvex!"},
        {"http://127.0.0.1:1/", PromptRequest::MessageBox, "Failed to check new version of Quorvex!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.home.toStdString());
        appprofile::WriteProfileString("Settings", "HomePage", row.home);
        frame->UpdateCmdUI();
        EXPECT_TRUE(entry->IsEnabled());
        prompts.asked.clear();
        entry->GetAction()->trigger();
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].kind, row.kind);
        EXPECT_TRUE(prompts.asked[0].text.endsWith(row.text)) << prompts.asked[0].text.toStdString();
    }
    EXPECT_EQ(browser.opened, QStringList{"http://example.invalid/download"});
}

TEST_F(HelpCommands, TheAboutBoxNamesTheVersionAndItsLinksOpenTheirPages)
{
    Start({});
    Browser browser;
    appprofile::WriteProfileString("Settings", "HomePage", "http://example.invalid/");
    appprofile::WriteProfileString("Settings", "SupportPage", "http://example.invalid/support");
    bool ran = false;
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            QStringList texts;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            EXPECT_TRUE(texts.contains("Quorvex 9.0.0.0")) << texts.join('|').toStdString();
            auto link = [&](const QString& name) -> QLabel* {
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (label->accessibleName() == name)
                        return label;
                return nullptr;
            };
            QLabel* home = link("Home page");
            QLabel* support = link("Click here to Enter Support Center");
            QLabel* contact = link("Contact us");
            ASSERT_TRUE(home && support && contact);
            // The contact page has no address here: its link is plain text.
            EXPECT_EQ(contact->textFormat(), Qt::PlainText);
            EXPECT_EQ(support->textFormat(), Qt::AutoText);
            EXPECT_TRUE(support->text().startsWith("<a href="));
            emit support->linkActivated(support->text());
            emit home->linkActivated(home->text());
            apptest::RunIdle();
            dialog->grab().save(testsupport::ArtifactPath("about-box.png"));
            testsupport::PressButton(dialog, "OK");
        },
        10000, &ran);
    {
        StderrCapture printed;
        app->OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr);
        // The test's offscreen platform says this of every window with a size of its own; the
        // program's X11 platform does not.
        const std::string offscreen = "This plugin does not support propagateSizeHints()\n";
        std::string text = printed.Text();
        for (size_t at; (at = text.find(offscreen)) != std::string::npos;)
            text.erase(at, offscreen.size());
        EXPECT_EQ(text, "") << "the About box printed on stderr";
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(browser.opened, (QStringList{"http://example.invalid/support", "http://example.invalid/"}));
}

TEST_F(HelpCommands, TipOfTheDaySkipsCommentsWrapsAndKeepsItsPlace)
{
    Start({});
    const QString tips = testsupport::TempPath("tips.txt");
    WriteFile(tips, "; a comment\n\nFirst tip, long enough that it has to wrap inside the tip area of the "
                    "dialog when it is shown there.\n  indented: no tip\n\tno tip either\nSecond tip.\n");
    auto shown = [&](CTipDlg& dlg) {
        bool ran = false;
        QString tip;
        testsupport::OnNextModal(
            [&](QDialog* dialog) {
                tip = dlg.Tip;
                dialog->grab().save(testsupport::ArtifactPath("tip-of-the-day.png"));
                testsupport::PressButton(dialog, "Next Tip");
                tip += " | " + dlg.Tip;
                testsupport::PressButton(dialog, "Next Tip");
                tip += " | " + dlg.Tip;
                testsupport::PressButton(dialog, "Close");
            },
            10000, &ran);
        dlg.DoModal();
        EXPECT_TRUE(ran);
        return tip;
    };
    {
        CTipDlg dlg(nullptr, tips);
        EXPECT_EQ(shown(dlg).toStdString(),
                  "First tip, long enough that it has to wrap inside the tip area of the dialog when it is shown "
                  "there. | Second tip. | First tip, long enough that it has to wrap inside the tip area of the "
                  "dialog when it is shown there.");
    }
    // Close keeps the box as it was (on): StartUp 0. The next dialog goes on after the last tip.
    EXPECT_EQ(appprofile::GetProfileInt("Tip", "StartUp", 7), 0u);
    {
        CTipDlg dlg(nullptr, tips);
        EXPECT_EQ(dlg.Tip, "Second tip.");
        EXPECT_TRUE(dlg.StartUp);
    }
    // A place past the end of the file, or a file of another time, starts at the first tip.
    appprofile::WriteProfileInt("Tip", "FilePos", 1 << 20);
    EXPECT_TRUE(CTipDlg(nullptr, tips).Tip.startsWith("First tip"));
    {
        CTipDlg dlg(nullptr, tips);
        ASSERT_EQ(dlg.Tip, "Second tip.");
    }
    QFile(tips).setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    EXPECT_TRUE(CTipDlg(nullptr, tips).Tip.startsWith("First tip"));
    // Esc writes nothing of the box.
    appprofile::WriteProfileInt("Tip", "StartUp", 1);
    {
        CTipDlg dlg(nullptr, tips);
        EXPECT_FALSE(dlg.StartUp);
        testsupport::OnNextModal([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, 10000);
        dlg.DoModal();
    }
    EXPECT_EQ(appprofile::GetProfileInt("Tip", "StartUp", 7), 1u);
    // No tips file: the message, and no Next Tip.
    CTipDlg none(nullptr, testsupport::TempPath("none/tips.txt"));
    EXPECT_EQ(none.Tip, "No tips are installed: the tips file \"tips.txt\" was not found.");
    bool ran = false;
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->text() == "&Next Tip")
                    EXPECT_FALSE(b->isEnabled());
        },
        10000, &ran);
    none.DoModal();
    EXPECT_TRUE(ran);
}

// The tip of the start: over the capture window of a plain start while its box is ticked (as it
// is on a first start), blocking nothing; gone when the window hides for a capture; none after
// the box was unticked, and none for a start on a document or a switch.
TEST_F(HelpCommands, TheTipShowsOverTheCaptureWindowOfAPlainStartWithoutBlockingIt)
{
    const QString picture = testsupport::TempPath("start.png");
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    for (const QStringList& arguments : {QStringList{"-s"}, QStringList{picture}, QStringList{"-T"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Start(arguments);
        EXPECT_EQ(app->ShowTipAtStartUp(), nullptr);
        Shutdown();
    }

    Start({});
    CFrameWnd* frame = app->GetCaptureMainFrame();
    ASSERT_NE(frame, nullptr);
    CTipDlg* tip = app->ShowTipAtStartUp();
    ASSERT_NE(tip, nullptr) << "no tip on a first start";
    const QPointer<QWidget> window = tip->GetSafeHwnd();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Tip of the Day");
    EXPECT_EQ(window->parentWidget(), frame->GetSafeHwnd()) << "not over the capture window";
    window->grab().save(testsupport::ArtifactPath("tip-at-start.png"));
    const QLabel* text = nullptr;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->accessibleName() == "Tip")
            text = label;
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->text().isEmpty());
    // The capture window stays usable: nothing modal, the keyboard left with it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(frame->GetSafeHwnd()->isEnabled());

    // A capture hides the window: the tip goes at once, before the screen is grabbed.
    frame->ShowWindow(SW_HIDE);
    EXPECT_TRUE(!window || !window->isVisible()) << "the tip stayed on the screen";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    frame->ShowWindow(SW_SHOW);

    // Unticked and closed, the box keeps the tips away from the next start.
    tip = app->ShowTipAtStartUp();
    ASSERT_NE(tip, nullptr);
    QCheckBox* box = tip->GetSafeHwnd()->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    ASSERT_TRUE(testsupport::PressButton(tip->GetSafeHwnd(), "Show Tips on StartUp"));
    EXPECT_FALSE(box->isChecked());
    ASSERT_TRUE(testsupport::PressButton(tip->GetSafeHwnd(), "Close"));
    EXPECT_EQ(appprofile::GetProfileInt("Tip", "StartUp", 7), 1u);
    Shutdown();
    Start({});
    EXPECT_EQ(app->ShowTipAtStartUp(), nullptr);
}

TEST_F(HelpCommands, TheInstalledTipOnCapturingFromAnywhereNamesTheCaptureHotkey)
{
    Start({});
    // The first tip of the tips file the program installs.
    CTipDlg dlg(nullptr, QUORVEX_SOURCE_DIR "/resources/tips.txt");
    ASSERT_TRUE(dlg.Tip.contains("from anywhere on the desktop")) << dlg.Tip.toStdString();
    // As the capture window shows it under its Capture button.
    const QString hotkey = CommonSettings::Instance()->GetCaptureHotkeyText();
    EXPECT_TRUE(dlg.Tip.startsWith("Press " + hotkey + " "))
        << dlg.Tip.toStdString() << " (the capture hotkey is " << hotkey.toStdString() << ")";
}

TEST_F(HelpCommands, APrintJobGoesToThePrinterOfPrintSetup)
{
    Start({});
    // Print Setup shows the print dialog on the session's printer; a machine without a print
    // server offers printing into a PDF file, whose name the user types.
    const QString pdf = testsupport::TempPath("printed.pdf");
    testsupport::AnswerPrompts prompts([](const PromptRequest& r) { return AnswerWithDialogs(r); });
    QStringList printers;
    testsupport::OnNextModal([&](QDialog* dialog) {
        auto* choice = dialog->findChild<QComboBox*>("printers");
        auto* file = dialog->findChild<QLineEdit*>("filename");
        ASSERT_TRUE(choice && file) << "no printer list or file field";
        for (int i = 0; i < choice->count(); ++i)
            printers << choice->itemText(i);
        const int pdfRow = choice->count() - 1; // printing into a file ends the list
        choice->setCurrentIndex(pdfRow);
        file->clear();
        QTest::keyClicks(file, pdf);
        apptest::RunIdle();
        dialog->grab().save(testsupport::ArtifactPath("print-setup.png"));
        EXPECT_TRUE(testsupport::PressButton(dialog, "Print"));
    }, 10000);
    app->OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr);
    ASSERT_EQ(prompts.Of(PromptRequest::Print).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::Print)[0].printer, &SessionPrinter());
    EXPECT_FALSE(printers.isEmpty());
    EXPECT_EQ(SessionPrinter().outputFileName(), pdf) << printers.join(", ").toStdString();

    const QString picture = testsupport::TempPath("page.png");
    QImage image(90, 45, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    EXPECT_TRUE(PrintImageFile(picture));
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\n"))) << out.toStdString();
}

#include "HelpCommandsTest.moc"
