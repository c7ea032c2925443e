// The image file dialog on a real X server, driven as a user would: the save prompt starts on the
// bitmap type, a typed name survives a type change, the depth buttons follow the type and the
// chosen depth comes back, Cancel changes nothing, the pane shows a picture's size, a category
// moves the dialog into its folder and several chosen files keep their order.

#include "controls/CImageFileDlg.h"
#include "controls/CQuorvexMenuButton.h"
#include "platform/registry/AppProfile.h"
#include "settings/DataFolder.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failures.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr UINT IDS_PROFILES = 15262; // "Profiles", a data sub-folder

// Runs the action on the file dialog once it is shown (its modal loop is running then).
void WhenDialogShows(std::function<void(QFileDialog*)> action)
{
    // Call this before the prompt function, which blocks until the dialog closes. Until a visible
    // QFileDialog is the active modal widget, the timer is set again every 10 ms; another kind of
    // modal dialog counts as none.
    QTimer::singleShot(10, [action] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            WhenDialogShows(action);
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // A dialog the action failed to close is cancelled, so the test ends.
        QTimer::singleShot(8000, dialog, [dialog] {
            // Reached when the action returns early, for instance on a failed ASSERT, which leaves
            // only the lambda. The dialog is the timer's context object, so destroying it cancels
            // the timer. The 8 seconds start before the action and also run during its waits, so
            // those waits together must stay shorter.
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        });
        action(dialog);
    });
}

using testsupport::ArtifactPath;

QLineEdit* NameEdit(QFileDialog* dialog)
{
    // The object name belongs to the dialog Qt draws itself. A native platform dialog has no such
    // child, and the result would be null.
    return dialog->findChild<QLineEdit*>("fileNameEdit");
}

QComboBox* TypeCombo(QFileDialog* dialog)
{
    return dialog->findChild<QComboBox*>("fileTypeCombo");
}

// Compares the whole button text, so the strings passed in must match the dialog's letter for
// letter, without spaces, as in "2colors(1bit)". Gives null when no button matches.
QAbstractButton* DepthButton(QFileDialog* dialog, const char* text)
{
    for (auto* button : dialog->findChildren<QAbstractButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// A folder below the test's home.
QString Folder(const QString& name)
{
    const QString path = testsupport::TempPath(name);
    // Succeeds when the folder already exists, so several tests can ask for the same name, as two
    // do with "pictures".
    QDir().mkpath(path);
    return path;
}

QString PaneInfo(QFileDialog* dialog)
{
    auto* pane = dialog->findChild<QWidget*>("previewPane");
    // Takes the first read-only edit in the pane. Without a pane or such an edit the result is an
    // empty string, so callers can poll this while the pane is still being filled.
    for (auto* edit : pane ? pane->findChildren<QLineEdit*>() : QList<QLineEdit*>())
        if (edit->isReadOnly())
            return edit->text();
    return {};
}

// Makes the file the current item of the list, as a click does.
void Pick(QFileDialog* dialog, const QString& path)
{
    auto* view = dialog->findChild<QListView*>("listView");
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_TRUE(view && model);
    // The model may not know a newly written file yet, so this waits up to 5 seconds for a valid
    // index. That index goes straight to the view, which works only while no proxy model sits
    // between the two.
    QTest::qWaitFor([&] { return model->index(path).isValid(); }, 5000);
    view->setCurrentIndex(model->index(path));
}

void ChooseType(QFileDialog* dialog, int index)
{
    QComboBox* combo = TypeCombo(dialog);
    combo->setCurrentIndex(index);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex. The file dialog
    // switches its filter on that signal, so it is sent by hand.
    emit combo->activated(index);
}

// The test program's answerer is the real dialog.
class ImageFileDialog : public testing::Test
{
protected:
    void SetUp() override { m_previous = SetPromptAnswerer(ImageFileDialogAnswerer({})); }
    void TearDown() override { SetPromptAnswerer(m_previous); }
    PromptAnswerer m_previous;
};

} // namespace

TEST_F(ImageFileDialog, SaveStartsOnBitmapKeepsTypedNameAndReturnsTheGifDepth)
{
    const QString folder = Folder("out");
    QString startFilter, startSuffix, afterChange;
    // Each flag starts opposite to the value expected later, so the checks fail if the action
    // never runs.
    bool oneBit = false, fourBits = false, eightChecked = false, trueColour = true;
    WhenDialogShows([&](QFileDialog* dialog) {
        startFilter = dialog->selectedNameFilter();
        startSuffix = dialog->defaultSuffix();
        QLineEdit* name = NameEdit(dialog);
        name->clear();
        QTest::keyClicks(name, "holiday");
        ChooseType(dialog, 2); // CompuServe GIF
        afterChange = name->text();
        // With GIF chosen, 1 and 4 bits can be picked, 8 bits is checked and 24 bits is disabled,
        // although the caller came in with a depth of 24.
        oneBit = DepthButton(dialog, "2colors(1bit)")->isEnabled();
        fourBits = DepthButton(dialog, "16colors(4bits)")->isEnabled();
        eightChecked = DepthButton(dialog, "256colors(8bits)")->isChecked();
        trueColour = DepthButton(dialog, "truecolor(24bits)")->isEnabled();
        dialog->grab().save(ArtifactPath("CImageFileDlg-save.png"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    // The trailing slash gives a starting folder without a file name. After the prompt, path holds
    // the typed "holiday" plus the suffix of the chosen type, giving "holiday.gif".
    QString path = folder + "/";
    int type = 0;
    int depth = 24;
    ASSERT_TRUE(PromptImageFileName(path, OFN_PATHMUSTEXIST, FALSE, &type, &depth));
    EXPECT_TRUE(startFilter.startsWith("Windows Bitmap(*.bmp)")) << startFilter.toStdString();
    EXPECT_EQ(startSuffix, "bmp");
    EXPECT_EQ(afterChange, "holiday");
    EXPECT_TRUE(oneBit && fourBits && eightChecked);
    EXPECT_FALSE(trueColour);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(path, folder + "/holiday.gif");
}

TEST_F(ImageFileDialog, CancelLeavesTypeAndDepth)
{
    WhenDialogShows([](QFileDialog* dialog) {
        // The type is changed before cancelling, so the test shows that a choice already made in
        // the dialog is dropped: type stays 4, depth stays 32 and the path is unchanged.
        ChooseType(dialog, 2);
        dialog->reject();
    });
    QString path = Folder("x") + "/kept.png";
    const QString before = path;
    int type = 4;
    int depth = 32;
    EXPECT_FALSE(PromptImageFileName(path, OFN_PATHMUSTEXIST, FALSE, &type, &depth));
    EXPECT_EQ(type, 4);
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(path, before);
}

TEST_F(ImageFileDialog, OpenStartsOnTheFirstFilterAndGivesTheChosenType)
{
    const QString folder = Folder("pictures");
    // The file has to be there because the prompt below asks for OFN_FILEMUSTEXIST.
    QImage(8, 8, QImage::Format_RGB888).save(folder + "/a.png");
    QString startFilter;
    WhenDialogShows([&](QFileDialog* dialog) {
        startFilter = dialog->selectedNameFilter();
        ChooseType(dialog, 4); // Portable Network Graphics
        QLineEdit* name = NameEdit(dialog);
        name->setText("a.png");
        QTest::keyClick(name, Qt::Key_Return);
    });
    QString path = folder + "/";
    // The incoming 6 does not decide the starting filter when opening, which is still "Supported
    // files". On return the value is replaced by the chosen row, 4.
    int type = 6;
    ASSERT_TRUE(PromptImageFileName(path, OFN_FILEMUSTEXIST, TRUE, &type));
    EXPECT_TRUE(startFilter.startsWith("Supported files"));
    EXPECT_EQ(type, 4);
    EXPECT_EQ(path, folder + "/a.png");
}

TEST_F(ImageFileDialog, PaneShowsSizeAndDepthAndNothingForADamagedFile)
{
    const QString folder = Folder("pictures");
    QImage picture(400, 300, QImage::Format_RGB888);
    picture.fill(QColor(30, 120, 200));
    ASSERT_TRUE(picture.save(folder + "/shot.png"));
    QFile damaged(folder + "/damaged.png");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Begins with the PNG signature but has no valid chunks after it, so the file looks like a PNG
    // and still cannot be decoded.
    damaged.write("\x89PNG\r\n\x1a\n not really");
    damaged.close();
    // The box is remembered; a user who unchecked it sees pictures.
    appprofile::WriteProfileInt("Preview Dlg", "Modified", 0);

    QString shown, broken;
    WhenDialogShows([&](QFileDialog* dialog) {
        Pick(dialog, folder + "/shot.png");
        // The pane may fill in after the selection changes, so its text is polled. A timeout is
        // not reported here; the recorded text then fails the comparison after the prompt. The
        // three numbers are width, height and bits per pixel, 24 for RGB888.
        QTest::qWaitFor([&] { return PaneInfo(dialog) == "400 X 300 X 24"; }, 5000);
        shown = PaneInfo(dialog);
        dialog->grab().save(ArtifactPath("CImageFileDlg-preview.png"));
        // Picked after the good file, so "0 X 0 X 0" can only appear if the pane drops the earlier
        // picture's numbers.
        Pick(dialog, folder + "/damaged.png");
        QTest::qWaitFor([&] { return PaneInfo(dialog) == "0 X 0 X 0"; }, 5000);
        broken = PaneInfo(dialog);
        dialog->reject();
    });
    QString path = folder + "/";
    EXPECT_FALSE(PromptImageFileName(path, OFN_FILEMUSTEXIST, TRUE));
    EXPECT_EQ(shown, "400 X 300 X 24");
    EXPECT_EQ(broken, "0 X 0 X 0");
}

TEST_F(ImageFileDialog, CategoryItemMovesIntoItsFolderKeepingTheName)
{
    const QString categories = GetDataFolder(IDS_PROFILES);
    ASSERT_TRUE(QDir().mkpath(categories + "/Alpha"));
    ASSERT_TRUE(QDir().mkpath(categories + "/Beta"));
    QString entered, name;
    WhenDialogShows([&](QFileDialog* dialog) {
        NameEdit(dialog)->setText("draft");
        CQuorvexMenuButton* button = nullptr;
        // The button is found by its control id, stored as a property. The cast is unchecked, so
        // that id must belong to a CQuorvexMenuButton only.
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->property("qvCtrlId").toInt() == IDC_CATEGORY_BUTTON)
                button = static_cast<CQuorvexMenuButton*>(b);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisible());
        dialog->grab().save(ArtifactPath("CImageFileDlg-category.png"));
        // Menu commands count up from ID_CATEGORY_FIRST: Alpha is +0 and Beta +1. A further folder
        // listed ahead of Beta would shift this number. The directory is read right after the
        // call, so the move has to be finished when ChooseCommand returns.
        button->ChooseCommand(ID_CATEGORY_FIRST + 1);
        entered = QDir(dialog->directory()).absolutePath();
        name = NameEdit(dialog)->text();
        dialog->reject();
    });
    QString path;
    EXPECT_FALSE(PromptImageFileName(path, OFN_PATHMUSTEXIST, FALSE, nullptr, nullptr,
                                     IDS_PROFILES));
    EXPECT_EQ(entered, QDir(categories + "/Beta").absolutePath());
    EXPECT_EQ(name, "draft");
}

TEST_F(ImageFileDialog, SeveralChosenFilesKeepTheirOrder)
{
    const QString folder = Folder("many");
    for (const char* n : {"a.png", "b.png", "c.png"})
        QImage(4, 4, QImage::Format_RGB888).save(folder + "/" + n);
    WhenDialogShows([&](QFileDialog* dialog) {
        // PromptImageFileNames takes no starting folder, so the action sets it; the bare names
        // typed below are resolved against it.
        dialog->setDirectory(folder);
        QLineEdit* name = NameEdit(dialog);
        // Several names are typed as quoted strings separated by spaces. The order c, a, b is not
        // alphabetical, so sorting the result would be noticed.
        name->setText("\"c.png\" \"a.png\" \"b.png\"");
        QTest::keyClick(name, Qt::Key_Return);
    });
    // The existing entry shows that chosen files are appended: the list ends as "already", then
    // c.png, a.png and b.png with their full paths.
    QStringList paths{"already"};
    ASSERT_TRUE(PromptImageFileNames(paths));
    EXPECT_EQ(paths, (QStringList{"already", folder + "/c.png", folder + "/a.png",
                                  folder + "/b.png"}));
}
