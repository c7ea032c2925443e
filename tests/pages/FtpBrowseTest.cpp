// The FTP page's "Browse" against pyftpdlib on 127.0.0.1, driven as a user drives it: the page's
// settings typed in, Browse clicked, folders opened in the tree, a folder chosen and OK pressed,
// or the progress window's Cancel pressed while the server says nothing.

#include "controls/CTransferProgressDlg.h"
#include "outputs/CFTPClient.h"
#include "outputs/CFTPOptions.h"
#include "outputs/NetTransfer.h"
#include "outputs/OutputServices.h"
#include "pages/CFTPBrowseForFileAndFolderDlg.h"
#include "pages/Ids.h"
#include "pages/OutputPages.h"
#include "pages/TransferProgressWindow.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/LoopbackServer.h"
#include "tests/pages/ChainSheetRig.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace pages_ids;
using namespace chainsheetrig;

namespace {

// The names of this process's threads but Qt's pooled ones (which come and go on their own);
// a worker of ours carries the program's name.
std::string Threads()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        const QString name =
            comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : task;
        if (name != QLatin1String("Thread (pooled)"))
            names << name;
    }
    names.sort();
    return names.join(", ").toStdString();
}

template <class T>
T* Shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<T*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name)
            return item->child(i);
    return nullptr;
}

QStringList Children(QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; item && i < item->childCount(); ++i)
        names << item->child(i)->text(0);
    return names;
}

// A user clicking a tree row and opening it with the Right key. Opening lists the folder while
// the call waits, so it is done from the event loop, not from inside the driver's step.
void Open(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QTimer::singleShot(0, tree, [tree] { QTest::keyClick(tree, Qt::Key_Right); });
}

void ClickButton(QDialog* dialog, const QString& name)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->accessibleName() == name && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << name.toStdString();
}

// Calls the step every 20 ms while the page's Browse runs (its dialogs are modal) until the step
// says it is done; after the deadline it closes whatever is open and fails, so nothing hangs.
class Driver
{
public:
    Driver(std::function<bool()> step, int deadlineMs = 30000) : m_step(std::move(step))
    {
        m_clock.start();
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, deadlineMs] {
            if (m_done)
                return;
            if (m_clock.elapsed() > deadlineMs) {
                m_done = true;
                ADD_FAILURE() << "the browse did not end in time";
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                        d->reject();
                return;
            }
            m_done = m_step();
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    std::function<bool()> m_step;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_done = false;
};

class FtpBrowse : public testing::Test
{
protected:
    void SetUp() override
    {
        root = testsupport::TempPath("server");
        for (const char* folder : {"incoming/a", "incoming/b/deeper", "incoming/slow", "pub",
                                   "incoming/bad\x01name"})
            QDir().mkpath(root + "/" + folder);
        QFile file(root + "/incoming/notes.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
        file.close();
        log = testsupport::TempPath("ftp.log");
        net::Limits limits;
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedSeconds = 5;
        net::SetLimits(limits);
        OutputServices services;
        services.transferProgress = ShowTransferProgress;
        SetOutputServices(std::move(services));
    }
    void TearDown() override
    {
        SetOutputServices({});
        net::SetLimits(net::Limits());
    }

    QStringList ServerArgs(const QStringList& extra) const
    {
        return QStringList{"--root", root, "--log", log, "--user", "alice:s3cret word", "--stall",
                           "slow"} +
               extra;
    }

    // The FTP page of an image output sheet, its settings typed in, with one FTP entry in the
    // chain, selected.
    CPageOutputFTP* Page(Rig& rig, int port, const QString& password = "s3cret word")
    {
        auto* page = dynamic_cast<CPageOutputFTP*>(rig.Show(0));
        EXPECT_NE(page, nullptr);
        TypeInto(page, IDC_FTP_HOST, "127.0.0.1");
        TypeInto(page, IDC_FTP_PORT, QString::number(port));
        TypeInto(page, IDC_FTP_USER, "alice");
        TypeInto(page, IDC_FTP_PASSWORD, password);
        // The test server offers no TLS.
        Click(page, IDC_FTP_ALLOW_PLAIN);
        rig.Press(IDC_CHAIN_ADD);
        rig.ClickEntry(0);
        return page;
    }

    CFTPOptions* Entry(Rig& rig) const
    {
        return dynamic_cast<CFTPOptions*>(rig.outputs->m_Result.at(0).get());
    }

    QString root;
    QString log;
};

} // namespace

// Browse logs on, lists the top folder, the user opens "incoming" and chooses "a": the remote
// folder, the page's output and the selected chain entry all become "/incoming/a". Files, "."
// and names with control characters are not offered. Servers with and without MLSD.
TEST_F(FtpBrowse, TheChosenFolderGoesIntoThePageAndTheSelectedEntry)
{
    for (bool mlsd : {true, false}) {
        SCOPED_TRACE(mlsd ? "MLSD" : "LIST");
        QFile::remove(log);
        testsupport::LoopbackServer server("ftp_server.py",
                                           ServerArgs(mlsd ? QStringList() : QStringList{"--no-mlsd"}));
        ASSERT_GT(server.port(), 0) << server.error().toStdString();
        testsupport::AnswerPrompts prompts;
        Rig rig(std::make_unique<CImageOutputs>());
        CPageOutputFTP* page = Page(rig, server.port());
        const std::string threads = Threads();
        QStringList top, incoming;
        int stage = 0;
        Driver driver([&] {
            auto* dlg = Shown<CFTPBrowseForFileAndFolderDlg>();
            if (!dlg || !dlg->GetTree()->isEnabled())
                return false;
            QTreeWidget* tree = dlg->GetTree();
            QTreeWidgetItem* rootItem = tree->topLevelItem(0);
            if (stage == 0 && rootItem->childCount() > 0) {
                top = Children(rootItem);
                Open(tree, Child(rootItem, "incoming"));
                stage = 1;
            } else if (stage == 1 && Child(Child(rootItem, "incoming"), "a")) {
                QTreeWidgetItem* folder = Child(rootItem, "incoming");
                incoming = Children(folder);
                if (mlsd)
                    SaveScreenshot(dlg, "FtpBrowseDialog.png");
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  tree->visualItemRect(Child(folder, "a")).center());
                ClickButton(dlg, "OK");
                return true;
            }
            return false;
        });
        QTest::mouseClick(dynamic_cast<QPushButton*>(page->GetDlgItem(IDC_OUT_BROWSE)), Qt::LeftButton);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(top, QStringList({"incoming", "pub"}));
        EXPECT_EQ(incoming, QStringList({"a", "b", "slow"}));
        EXPECT_EQ(dynamic_cast<QLineEdit*>(page->GetDlgItem(IDC_OUT_FOLDER))->text(), "/incoming/a");
        EXPECT_EQ(page->Options()->m_strRemoteFullPath, "/incoming/a");
        ASSERT_NE(Entry(rig), nullptr);
        EXPECT_EQ(Entry(rig)->m_strRemoteFullPath, "/incoming/a");
        EXPECT_TRUE(prompts.asked.empty());
        EXPECT_EQ(page->GetClient(), nullptr);
        EXPECT_EQ(Threads(), threads);
        const QStringList commands = testsupport::ReadLines(log);
        // Without MLSD the listing falls back to LIST.
        EXPECT_FALSE(commands.filter(QRegularExpression("^MLSD")).isEmpty());
        EXPECT_EQ(commands.filter(QRegularExpression("^LIST")).isEmpty(), mlsd);
        EXPECT_TRUE(commands.contains("QUIT ")) << commands.join(", ").toStdString();
    }
}

// What goes wrong says so and changes nothing: a refused password and a closed port give
// "Failed to Log on to the ftp-server" with the reason; a server that never answers ends on its
// time-out with the same message. The dialog never opens and the folder stays.
TEST_F(FtpBrowse, AFailedLogonSaysSoAndKeepsTheFolder)
{
    testsupport::LoopbackServer server("ftp_server.py", ServerArgs({}));
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    testsupport::HostileServer silent(testsupport::HostileServer::Mode::Silent);
    int closedPort = 0;
    {
        testsupport::HostileServer gone(testsupport::HostileServer::Mode::Reset);
        closedPort = gone.port();
    }
    net::Limits quick;
    quick.connectTimeoutSeconds = 2;
    quick.lowSpeedSeconds = 2;
    net::SetLimits(quick);
    struct Row
    {
        const char* what;
        int port;
        const char* password;
    };
    const Row rows[] = {{"bad password", server.port(), "wrong"},
                        {"nobody listening", closedPort, "s3cret word"},
                        {"silent server", silent.port(), "s3cret word"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::AnswerPrompts prompts;
        Rig rig(std::make_unique<CImageOutputs>());
        CPageOutputFTP* page = Page(rig, row.port, row.password);
        bool dialogSeen = false;
        Driver driver([&] {
            dialogSeen = dialogSeen || Shown<CFTPBrowseForFileAndFolderDlg>();
            return false;
        }, 20000);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(dynamic_cast<QPushButton*>(page->GetDlgItem(IDC_OUT_BROWSE)), Qt::LeftButton);
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_FALSE(dialogSeen);
        const auto messages = prompts.Of(PromptRequest::MessageBox);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith("Failed to Log on to the ftp-server\n\n"))
            << messages[0].text.toStdString();
        EXPECT_GT(messages[0].text.size(), QString("Failed to Log on to the ftp-server\n\n").size());
        EXPECT_EQ(page->Options()->m_strRemoteFullPath, "//incoming");
        EXPECT_EQ(Entry(rig)->m_strRemoteFullPath, "//incoming");
        EXPECT_EQ(page->GetClient(), nullptr);
    }
}

// Cancel on the progress window ends a logon the server never answers, and closing the browse
// dialog ends a listing the server never answers: each within a second, with no message, the
// folder kept and no thread left behind.
TEST_F(FtpBrowse, CancelAndClosingEndAStuckServerAtOnce)
{
    testsupport::HostileServer silent(testsupport::HostileServer::Mode::Silent);
    testsupport::LoopbackServer server("ftp_server.py", ServerArgs({}));
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    for (bool duringLogon : {true, false}) {
        SCOPED_TRACE(duringLogon ? "cancel the logon" : "close during a listing");
        testsupport::AnswerPrompts prompts;
        Rig rig(std::make_unique<CImageOutputs>());
        CPageOutputFTP* page = Page(rig, duringLogon ? silent.port() : server.port());
        const std::string threads = Threads();
        QElapsedTimer sinceClose;
        int stage = 0;
        Driver driver([&] {
            if (duringLogon) {
                auto* progress = Shown<CTransferProgressDlg>();
                if (!progress || silent.connections() == 0)
                    return false;
                sinceClose.start();
                ClickButton(progress, "Cancel");
                return true;
            }
            auto* dlg = Shown<CFTPBrowseForFileAndFolderDlg>();
            if (!dlg)
                return false;
            QTreeWidgetItem* incoming = Child(dlg->GetTree()->topLevelItem(0), "incoming");
            if (stage == 0 && incoming && dlg->GetTree()->isEnabled()) {
                Open(dlg->GetTree(), incoming);
                stage = 1;
            } else if (stage == 1 && Child(incoming, "slow") && dlg->GetTree()->isEnabled()) {
                Open(dlg->GetTree(), Child(incoming, "slow"));
                stage = 2;
            } else if (stage == 2 && !dlg->GetTree()->isEnabled()) {
                // The listing of "slow" runs and the server says nothing.
                sinceClose.start();
                ClickButton(dlg, "Cancel");
                return true;
            }
            return false;
        });
        QTest::mouseClick(dynamic_cast<QPushButton*>(page->GetDlgItem(IDC_OUT_BROWSE)), Qt::LeftButton);
        ASSERT_TRUE(driver.done());
        EXPECT_LT(sinceClose.elapsed(), 1000);
        EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text.toStdString();
        EXPECT_EQ(page->Options()->m_strRemoteFullPath, "//incoming");
        EXPECT_EQ(page->GetClient(), nullptr);
        EXPECT_EQ(Threads(), threads);
    }
}

// The folder listing on its own: a listing past the reply cap keeps its whole lines, and the
// logon folder's path forms.
TEST_F(FtpBrowse, AListingPastTheCapIsCutAtItsLastWholeLine)
{
    for (int i = 0; i < 40; ++i)
        QDir().mkpath(root + QStringLiteral("/many/folder-%1").arg(i, 2, 10, QChar('0')));
    testsupport::LoopbackServer server("ftp_server.py", ServerArgs({}));
    ASSERT_GT(server.port(), 0) << server.error().toStdString();
    net::Limits small;
    small.maxReplyBytes = 1000; // a few dozen MLSD lines
    net::SetLimits(small);
    CFTPLogonInfo info;
    info.Hostname = "127.0.0.1";
    info.HostPort = WORD(server.port());
    info.Username = "alice";
    info.Password = "s3cret word";
    info.AllowPlain = true;
    CFTPClient client;
    ASSERT_TRUE(client.Login(info, true)) << client.LastError().toStdString();
    QStringList folders;
    ASSERT_TRUE(client.ListFolders("/many", folders)) << client.LastError().toStdString();
    EXPECT_GT(folders.size(), 3);
    EXPECT_LT(folders.size(), 40);
    for (const QString& name : folders)
        EXPECT_TRUE(QRegularExpression("^folder-\\d\\d$").match(name).hasMatch()) << name.toStdString();
    // The session goes on after a cut listing.
    ASSERT_TRUE(client.ListFolders("//incoming/", folders)) << client.LastError().toStdString();
    folders.sort();
    EXPECT_EQ(folders, QStringList({"a", "b", "slow"}));
}
