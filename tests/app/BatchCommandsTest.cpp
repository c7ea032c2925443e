// Batch processing and batch output as a user runs them from the application's commands: the
// wizard's pages on a real X server (files, an effect chosen in the effect sheet, the type and
// depth, the summary), then the files the run writes, the summary it ends with, the folder it
// shows and the batch output wizard it continues to. Every page leaves a screenshot.

#include "app/CQuorvexApp.h"
#include "app/Ids.h"
#include "controls/CFileTypeListCtrl.h"
#include "effects/Ids.h"
#include "pages/BatchWizards.h"
#include "pages/CDlgFilterCaption.h"
#include "pages/CPageResult.h"
#include "pages/CSheetQuorvex.h"
#include "pages/ChainSheet.h"
#include "pages/CSheetFilter.h"
#include "pages/CSheetOutput.h"
#include "pages/Ids.h"
#include "settings/DataFolder.h"
#include "tests/app/AppFixture.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace app_ids;
using namespace pages_ids;

QString Picture(const QString& path, QRgb colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

template <class W> W* Control(CPropertySheet& sheet, int id)
{
    CPropertyPage* page = sheet.GetActivePage();
    return page ? qobject_cast<W*>(page->GetDlgItem(id)) : nullptr;
}

void Click(QWidget* dialog, const QString& name)
{
    ASSERT_TRUE(testsupport::PressButton(dialog, name)) << name.toStdString();
}

void Shot(QWidget* dialog, const char* name)
{
    QTest::qWait(60);
    dialog->grab().save(testsupport::ArtifactPath(name));
}

// Runs the action on the effect or output sheet that the next click opens, then presses OK.
void OnNextSheet(const std::function<void(CSheetQuorvex&)>& action)
{
    testsupport::OnNextModal(
        [action](QDialog* dialog) {
            auto* sheet = dynamic_cast<CSheetQuorvex*>(CWnd::FromHandle(dialog));
            ASSERT_NE(sheet, nullptr);
            action(*sheet);
            QTest::mouseClick(sheet->GetButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        },
        10000);
}

// Runs the step on the first modal window of that class to show (the progress window of a run
// comes and goes before it); fails after twenty seconds without one.
template <class T> void OnModalOf(std::function<void(QDialog*, T&)> step)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        T* wanted = dialog && dialog->isVisible() ? dynamic_cast<T*>(CWnd::FromHandle(dialog)) : nullptr;
        if (!wanted) {
            if (clock->elapsed() < 20000)
                QTimer::singleShot(20, *poll);
            else
                ADD_FAILURE() << "the window never showed";
            return;
        }
        step(dialog, *wanted);
        if (dialog->isVisible())
            dialog->reject();
    };
    QTimer::singleShot(20, *poll);
}

QToolButton* AddButton(CSheetQuorvex& sheet)
{
    if (auto* effects = dynamic_cast<CSheetFilter*>(&sheet))
        return effects->GetChainPanel()->GetButton(IDC_CHAIN_ADD);
    return dynamic_cast<CSheetOutput&>(sheet).GetChainPanel()->GetButton(IDC_CHAIN_ADD);
}

class BatchCommands : public apptest::AppFixture<CQuorvexApp>
{
protected:
    void SetUp() override
    {
        // "xdg-open" first on the path writes down what it was asked to open.
        const QString bin = testsupport::TempPath("bin");
        QDir().mkpath(bin);
        opened = testsupport::TempPath("opened.txt");
        QFile stub(bin + "/xdg-open");
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(opened).toUtf8());
        stub.close();
        stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
        savedPath = qgetenv("PATH");
        qputenv("PATH", (bin + ":").toUtf8() + savedPath);
        qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        AppFixture::TearDown();
    }
    QString Opened() const
    {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString opened;
    QByteArray savedPath;
};

TEST_F(BatchCommands, AUserProcessesThreeFilesOneDamagedAndContinuesToBatchOutput)
{
    const QString in = testsupport::TempPath("in");
    const QString a = Picture(in + "/one/x.png", qRgb(10, 100, 200));
    const QString b = Picture(in + "/two/x.png", qRgb(250, 0, 5));
    const QString bad = in + "/one/bad.png";
    {
        QFile damaged(bad);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("\x89PNG\r\n\x1a\nnot really");
    }
    const QString out = testsupport::TempPath("out");
    QDir().mkpath(out);
    const QString converted = testsupport::TempPath("converted");
    QDir().mkpath(converted);

    Start({});
    SetDataFolder(out, IDS_BATCH_FOLDER);
    std::vector<QString> messages;
    testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
        if (r.kind == PromptRequest::ImageFile) {
            PromptAnswer files;
            files.result = IDOK;
            files.paths = {a, bad, b};
            return files;
        }
        // The effect sheet may say that its preview picture is missing here.
        if (r.kind == PromptRequest::MessageBox && !r.text.startsWith("The special file"))
            messages.push_back(r.text);
        return SafeAnswer(r);
    });

    bool stepped = false, continued = false;
    testsupport::OnNextModal(
        [&](QDialog* dialog) {
            stepped = true;
            auto* sheet = dynamic_cast<CBatchProcessingWiz97*>(CWnd::FromHandle(dialog));
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Batch Processing Wizard");
            // Files: added, all removed, Next refused with the message, added again.
            Click(dialog, "Add Files...");
            auto* list = Control<QListView>(*sheet, IDC_BATCH_FILES);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->model()->rowCount(), 3);
            list->selectAll();
            Click(dialog, "Remove");
            EXPECT_EQ(list->model()->rowCount(), 0);
            Click(dialog, "Next");
            EXPECT_EQ(sheet->GetActiveIndex(), 0);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "It must contain at least one file to select.");
            Click(dialog, "Add Files...");
            EXPECT_EQ(list->model()->rowCount(), 3);
            EXPECT_FALSE(sheet->GetWizardButton(ID_WIZBACK)->isEnabled());
            Shot(dialog, "batch-wizard-1-files.png");
            Click(dialog, "Next");

            // Effects: the sheet adds Invert; the button names it.
            ASSERT_EQ(sheet->GetActiveIndex(), 1);
            auto* effect = Control<QPushButton>(*sheet, IDC_BATCH_EDIT_LIST);
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->text(), "Effect > ");
            OnNextSheet([](CSheetQuorvex& effects) {
                effects.SetActivePage(effectid::Invert - effectid::First);
                QTest::mouseClick(AddButton(effects), Qt::LeftButton);
            });
            QTest::mouseClick(effect, Qt::LeftButton);
            EXPECT_TRUE(effect->text().startsWith("Effect > Invert")) << effect->text().toStdString();
            Shot(dialog, "batch-wizard-2-effects.png");
            Click(dialog, "Next");

            // Folder and file: gif offers 1, 4 and 8 bits and ticks 8; png then, at 24.
            ASSERT_EQ(sheet->GetActiveIndex(), 2);
            CFileTypeListCtrl* types = sheet->FolderPage.TypeList;
            ASSERT_NE(types, nullptr);
            auto selectType = [&](const QString& ext) {
                for (int row = 0; row < types->GetItemCount(); ++row)
                    if (types->GetItemText(row, 0) == ext)
                        types->setCurrentItem(types->topLevelItem(row));
            };
            auto depthState = [&] {
                QString state;
                for (int id : {IDC_BATCH_DEPTH_1, IDC_BATCH_DEPTH_4, IDC_BATCH_DEPTH_8, IDC_BATCH_DEPTH_24}) {
                    auto* radio = Control<QRadioButton>(*sheet, id);
                    state += radio->isChecked() ? 'X' : radio->isEnabled() ? 'o' : '-';
                }
                return state;
            };
            selectType("gif");
            EXPECT_EQ(depthState(), "ooX-");
            EXPECT_EQ(sheet->FolderPage.ImageFile.m_nImageColorDepth, 8);
            selectType("png");
            EXPECT_EQ(depthState(), "oooX");
            EXPECT_TRUE(Control<QRadioButton>(*sheet, IDC_BATCH_SOURCE_NAME)->isChecked());
            EXPECT_FALSE(Control<QWidget>(*sheet, IDC_CAPTION_PREFIX)->isEnabled());
            Shot(dialog, "batch-wizard-3-folder.png");
            Click(dialog, "Next");

            // Summary: Back and Finish; the files, the effect, the folder, the type, the naming.
            ASSERT_EQ(sheet->GetActiveIndex(), 3);
            EXPECT_TRUE(sheet->GetWizardButton(ID_WIZBACK)->isEnabled());
            EXPECT_TRUE(sheet->GetWizardButton(ID_WIZFINISH)->isVisible());
            const QString summary = Control<QPlainTextEdit>(*sheet, IDC_BATCH_SUMMARY)->toPlainText();
            EXPECT_EQ(summary.toStdString(),
                      QStringLiteral("Files to process:\n---%1---%2---%3\nFilters:\n--- %4\n"
                                     "Output directory:\n--- %5\nOutput file type:\n--- png: 24\n"
                                     "Output file name:\n--- Source File Name")
                          .arg(a, bad, b, effect->text(), out)
                          .toStdString());
            Control<QAbstractButton>(*sheet, IDC_BATCH_CONTINUE)->click();
            Shot(dialog, "batch-wizard-4-summary.png");

            // After the run: the batch output wizard, its files listed; an Image File output
            // (jpg) chosen in the output sheet.
            OnModalOf<CBatchOutputWiz97>(
                [&](QDialog* next, CBatchOutputWiz97& wizard) {
                    CBatchOutputWiz97* output = &wizard;
                    EXPECT_EQ(next->windowTitle(), "Batch Output Wizard");
                    auto* files = Control<QListView>(*output, IDC_BATCH_FILES);
                    ASSERT_EQ(files->model()->rowCount(), 3);
                    EXPECT_EQ(files->model()->index(0, 0).data().toString(), a);
                    Click(next, "Next");
                    OnNextSheet([&](CSheetQuorvex& outputs) {
                        outputs.SetActivePage(12); // Clipboard
                        QTest::mouseClick(AddButton(outputs), Qt::LeftButton);
                    });
                    QTest::mouseClick(Control<QPushButton>(*output, IDC_BATCH_EDIT_LIST), Qt::LeftButton);
                    EXPECT_TRUE(Control<QPushButton>(*output, IDC_BATCH_EDIT_LIST)->text().startsWith("Output > "));
                    Click(next, "Next");
                    EXPECT_FALSE(Control<QWidget>(*output, IDC_BATCH_SHOW_FOLDER)->isVisible());
                    Shot(next, "batch-output-wizard-summary.png");
                    Click(next, "Cancel");
                    continued = true;
                });
            Click(dialog, "Finish");
        },
        20000);
    app->OnCmdMsg(ID_BATCH_PROCESSING, CN_COMMAND, nullptr);
    ASSERT_TRUE(stepped);

    // Inverted pixels, the second x named apart, nothing for the damaged file.
    EXPECT_EQ(QImage(out + "/x.png").pixel(2, 2), qRgb(245, 155, 55));
    EXPECT_EQ(QImage(out + "/x (2).png").pixel(2, 2), qRgb(5, 255, 250));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"x (2).png", "x.png"}));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].startsWith("Batch processing is done.\n2 of 3 files written")) << messages[1].toStdString();
    EXPECT_TRUE(continued);
    EXPECT_TRUE(messages[1].contains(bad + ": no picture the program reads")) << messages[1].toStdString();
    // The output folder was shown.
    EXPECT_TRUE(apptest::WaitUntil([&] { return Opened().contains(out); })) << Opened().toStdString();
}

} // namespace
