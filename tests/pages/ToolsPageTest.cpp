// The external tool's page: every keystroke applies it (one message to the sheet each), "&..."
// replaces only the command, and "Select..." fills all four values from an installed
// application's desktop entry, or nothing when OK is pressed without a choice.

#include "outputs/CExternalToolOptions.h"
#include "pages/CBCGPToolsPageQuorvex.h"
#include "pages/CDlgAppPath.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::ArtifactPath;

// Runs the action on the modal dialog once it is shown.
void WhenDialogShows(std::function<void(QDialog*)> action)
{
    // Has to be armed before the click that opens the dialog, since that click does not return
    // until the dialog closes. It asks again every 10 ms until a visible modal dialog is there.
    QTimer::singleShot(10, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            WhenDialogShows(action);
            return;
        }
        // Armed before the action, so a dialog that the action leaves open is rejected after eight
        // seconds and the test fails instead of hanging. With the dialog as the timer's context,
        // the timer is dropped when the dialog is destroyed.
        QTimer::singleShot(8000, dialog, [dialog] {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        });
        action(dialog);
    });
}

// A sheet that counts the pages applied.
class FakeSheet : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The page is created with this window as its parent, so its notice arrives here with the
        // page's address in wParam. The notice ends here, and other messages go on to CWnd.
        if (message == WM_OUTPUT_PAGE_APPLIED) {
            ++applied;
            lastPage = reinterpret_cast<CPageOutput*>(wParam);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int applied = 0;
    CPageOutput* lastPage = nullptr;
};

// Starts each test from a tool with all four values filled in, so that a value changed by mistake
// shows up as a difference from a known text.
class ToolsPage : public testing::Test
{
protected:
    void SetUp() override
    {
        m_options.m_Tool.m_strLabel = "Viewer";
        m_options.m_Tool.SetCommand("/usr/bin/viewer");
        m_options.m_Tool.m_strArguments = "--fit";
        m_options.m_Tool.m_strInitialDirectory = "/srv/shots";
        // The page works on m_options through this pointer, which is set before Create so that the
        // edits can be filled from it. Changes made on the page are then read straight from
        // m_options.
        m_page.m_pOutput = &m_options;
        ASSERT_TRUE(m_page.Create(0, &m_sheet));
        m_page.GetSafeHwnd()->resize(420, 200);
        m_page.GetSafeHwnd()->show();
    }

    QLineEdit* Edit(int id) { return static_cast<QLineEdit*>(m_page.GetDlgItem(id)); }
    QPushButton* Button(int id) { return static_cast<QPushButton*>(m_page.GetDlgItem(id)); }

    // An application entry in a fresh XDG data folder, the only one there.
    void InstallEntry(const QString& text)
    {
        const QString data = testsupport::TempPath("xdg-data");
        QDir().mkpath(data + "/applications");
        qputenv("XDG_DATA_HOME", data.toUtf8());
        // Points at a folder without entries. With the variable unset, the XDG standard falls back
        // to the system's folders, and the machine's own applications would join the list.
        qputenv("XDG_DATA_DIRS", testsupport::TempPath("xdg-none").toUtf8());
        QFile file(data + "/applications/test-tool.desktop");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when the function returns, which puts the text on disk before a
        // dialog reads it.
        file.write(text.toUtf8());
    }

    // Declared before the page, as are the options, so the page is destroyed first while both
    // things it refers to still exist.
    FakeSheet m_sheet;
    CExternalToolOptions m_options;
    CBCGPToolsPageQuorvex m_page;
};

// The expected values come from here: Exec splits into the command "tool" and the argument
// "--new", the field code %F is dropped, and Path becomes the initial directory.
const char* const kTestEntry = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Test Tool\n"
                               "Exec=tool --new %F\n"
                               "Path=/srv/work\n";

} // namespace

TEST_F(ToolsPage, ShowsTheToolAndEveryKeystrokeInTheArgumentsAppliesOnce)
{
    EXPECT_EQ(Edit(IDC_TOOL_NAME)->text(), "Viewer");
    EXPECT_EQ(Edit(IDC_TOOL_COMMAND)->text(), "/usr/bin/viewer");
    m_page.GetSafeHwnd()->grab().save(ArtifactPath("ToolsPage.png"));
    // Moving the caret changes no text and must not count as an apply, so the "x" typed next is
    // the first one.
    QTest::keyClick(Edit(IDC_TOOL_ARGUMENTS), Qt::Key_End);
    QTest::keyClick(Edit(IDC_TOOL_ARGUMENTS), 'x');
    EXPECT_EQ(m_sheet.applied, 1);
    EXPECT_EQ(m_sheet.lastPage, &m_page);
    EXPECT_EQ(m_options.m_Tool.m_strArguments, "--fitx");
    QTest::keyClicks(Edit(IDC_TOOL_INITIAL_DIR), "/a");
    // Two more characters in another field bring two more notices: 1 + 2 = 3.
    EXPECT_EQ(m_sheet.applied, 3);
}

TEST_F(ToolsPage, BrowseReplacesOnlyTheCommand)
{
    testsupport::AnswerPrompts prompts(
        [](const PromptRequest&) { return testsupport::ChooseFile("/opt/other/tool2"); });
    Button(IDC_TOOL_BROWSE)->click();
    ASSERT_EQ(prompts.Of(PromptRequest::OpenFile).size(), 1u);
    EXPECT_EQ(m_options.m_Tool.GetCommand(), "/opt/other/tool2");
    EXPECT_EQ(Edit(IDC_TOOL_COMMAND)->text(), "/opt/other/tool2");
    EXPECT_EQ(m_options.m_Tool.m_strLabel, "Viewer");
    EXPECT_EQ(m_options.m_Tool.m_strArguments, "--fit");
    EXPECT_EQ(m_options.m_Tool.m_strInitialDirectory, "/srv/shots");
    // One notice for the whole choice, even though the command edit is refilled by the page and
    // not by typing.
    EXPECT_EQ(m_sheet.applied, 1);
}

TEST_F(ToolsPage, CancelledBrowseChangesNothing)
{
    testsupport::AnswerPrompts prompts; // cancelled
    Button(IDC_TOOL_BROWSE)->click();
    EXPECT_EQ(m_options.m_Tool.GetCommand(), "/usr/bin/viewer");
    EXPECT_EQ(m_sheet.applied, 0);
}

TEST_F(ToolsPage, SelectFillsAllFourValuesFromTheDesktopEntry)
{
    InstallEntry(kTestEntry);
    QString shownCommand;
    // The lambda may hold shownCommand by reference because it runs inside the click below, while
    // this function is still waiting.
    WhenDialogShows([&](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>();
        // A failed ASSERT returns only from the lambda and leaves the dialog open. The timer in
        // WhenDialogShows then closes it.
        ASSERT_TRUE(list);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        shownCommand = list->topLevelItem(0)->text(1);
        list->setCurrentItem(list->topLevelItem(0));
        dialog->grab().save(ArtifactPath("CDlgAppPath.png"));
        dialog->accept();
    });
    Button(IDC_TOOL_SELECT_APP)->click();
    EXPECT_EQ(shownCommand, "tool --new");
    EXPECT_EQ(m_options.m_Tool.m_strLabel, "Test Tool");
    EXPECT_EQ(m_options.m_Tool.GetCommand(), "tool");
    EXPECT_EQ(m_options.m_Tool.m_strArguments, "--new");
    EXPECT_EQ(m_options.m_Tool.m_strInitialDirectory, "/srv/work");
    // The edits are checked as well as the options, since the page has to show what it has just
    // taken over.
    EXPECT_EQ(Edit(IDC_TOOL_NAME)->text(), "Test Tool");
    EXPECT_EQ(Edit(IDC_TOOL_INITIAL_DIR)->text(), "/srv/work");
}

TEST_F(ToolsPage, OkWithoutAChoiceChangesNothing)
{
    // An entry is installed so that the list is not empty: what is tested is OK without a
    // selection, not OK with nothing to select.
    InstallEntry(kTestEntry);
    WhenDialogShows([](QDialog* dialog) { dialog->accept(); });
    Button(IDC_TOOL_SELECT_APP)->click();
    EXPECT_EQ(m_options.m_Tool.m_strLabel, "Viewer");
    EXPECT_EQ(m_options.m_Tool.GetCommand(), "/usr/bin/viewer");
    EXPECT_EQ(m_options.m_Tool.m_strArguments, "--fit");
    EXPECT_EQ(m_options.m_Tool.m_strInitialDirectory, "/srv/shots");
}

TEST(AppPathDialog, HiddenAndForeignEntriesAreLeftOutAndQuotedArgumentsKept)
{
    const QString data = testsupport::TempPath("xdg-data");
    QDir().mkpath(data + "/applications");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_DATA_DIRS", testsupport::TempPath("xdg-none").toUtf8());
    // Writes one entry file. The file is closed at the end of each call, so all four are complete
    // before the list is read.
    const auto write = [&](const char* name, const char* text) {
        QFile file(data + "/applications/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Beta is written before Alpha, yet Alpha is expected first in the list. Its Exec line has a
    // quoted program path, a quoted argument and a field code.
    write("b.desktop", "[Desktop Entry]\nType=Application\nName=Beta\n"
                       "Exec=\"/opt/my app/run\" --title \"a b\" %u\n");
    write("hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hid\nExec=x\nNoDisplay=true\n");
    write("link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=http://x\n");
    write("a.desktop", "[Desktop Entry]\nType=Application\nName=Alpha\nExec=alpha\n");
    const auto apps = ListDesktopApplications();
    // Four entries are written and two remain: NoDisplay removes one, and Type=Link removes the
    // other.
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].name, "Alpha");
    EXPECT_EQ(apps[1].name, "Beta");
    // The quotes must stay around the parts with spaces, or "a b" would fall apart into two
    // arguments. The trailing %u is gone.
    EXPECT_EQ(CDlgAppPath::CommandLine(apps[1]), "\"/opt/my app/run\" --title \"a b\"");
}
