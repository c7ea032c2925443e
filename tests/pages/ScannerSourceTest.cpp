// The scanner page's "&Select..." on the real scanner library: with only SANE's "test" backend
// configured the list offers "test:0", and choosing it makes it the source; with no backend the
// user is told and the source stays. The library reads its configuration folder once per
// process, and every test here is its own process.

#include "capture/InputOptions.h"
#include "pages/CPageTWAIN.h"
#include "pages/Ids.h"
#include "resources/Ids.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace pages_ids;

namespace {

// A window that counts the page's notices.
class ScannerParent : public CWnd
{
public:
    ScannerParent()
    {
        Attach(new QWidget);
        GetSafeHwnd()->resize(480, 360);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == ids::WM_INPUT_PAGE_ACTIVATED) {
            ++notices;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int notices = 0;
};

// Points the scanner library at a configuration folder whose dll.conf loads these backends.
void ConfigureBackends(const QByteArray& dllConf)
{
    const QString dir = testsupport::TempPath("sane");
    QDir().mkpath(dir);
    QFile file(dir + "/dll.conf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dllConf);
    file.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir));
}

// Runs the action on the device list once it shows; gives up (failing) after ten seconds.
void WhenListed(std::function<void(QDialog*, QListWidget*)> action, int triesLeft = 1000)
{
    QTimer::singleShot(10, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            action(dialog, dialog->findChild<QListWidget*>());
            return;
        }
        if (triesLeft == 0) {
            ADD_FAILURE() << "the device list did not show";
            return;
        }
        WhenListed(action, triesLeft - 1);
    });
}

class ScannerPage : public testing::Test
{
protected:
    void Open()
    {
        options.SourceName = "earlier:1";
        page.SetOption(&options);
        ASSERT_TRUE(page.Create(0, &parent));
    }
    QString Shown() { return qobject_cast<QLineEdit*>(page.GetDlgItem(IDC_SCANNER_SOURCE))->text(); }
    void ClickSelect()
    {
        QTest::mouseClick(qobject_cast<QPushButton*>(page.GetDlgItem(IDC_SCANNER_SELECT)), Qt::LeftButton);
    }

    ScannerParent parent;
    CTWAINOptions options;
    CPageTWAIN page;
};

TEST_F(ScannerPage, TheTestBackendsDeviceIsListedAndChoosingItMakesItTheSource)
{
    ConfigureBackends("test\n");
    Open();
    EXPECT_EQ(Shown(), "earlier:1");
    const int noticesBefore = parent.notices;

    // Cancelled: the source stays.
    QStringList names;
    WhenListed([&](QDialog* dialog, QListWidget* list) {
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->data(Qt::UserRole).toString();
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    ClickSelect();
    EXPECT_TRUE(names.contains("test:0")) << names.join(", ").toStdString();
    EXPECT_EQ(options.SourceName, "earlier:1");
    EXPECT_EQ(parent.notices, noticesBefore);

    // Chosen with a click on its row and "&Select".
    WhenListed([&](QDialog* dialog, QListWidget* list) {
        ASSERT_NE(list, nullptr);
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        const auto rows = list->findItems("test:0", Qt::MatchStartsWith);
        ASSERT_FALSE(rows.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.front()).center());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ClickSelect();
    EXPECT_EQ(options.SourceName, "test:0");
    EXPECT_EQ(Shown(), "test:0");
    EXPECT_EQ(parent.notices, noticesBefore + 1);
    page.DestroyWindow();
}

TEST_F(ScannerPage, NoDeviceTellsTheUserAndKeepsTheSource)
{
    ConfigureBackends("# no backend\n");
    Open();
    testsupport::AnswerPrompts prompts;
    ClickSelect();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked.front().text, "No scanner or camera was found.");
    EXPECT_EQ(options.SourceName, "earlier:1");
    EXPECT_EQ(Shown(), "earlier:1");
    page.DestroyWindow();
}

} // namespace
