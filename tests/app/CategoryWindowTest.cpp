// The category material of the image editor used as a person would: the add-to-category button
// of a drawing bar writes an entry that loads back as what the tool draws, and a file chosen in
// the category list goes into the shown bar's file field.

#include "canvas/FCObjCanvas.h"
#include "drawing/CLineObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "editor/bars/CategoryFolders.h"
#include "editor/bars/CDlgAddObjectToCategory.h"
#include "editor/bars/CCategoryDialogBar.h"
#include "editor/CCategoryManagerBar.h"
#include "editor/Ids.h"
#include "listwidgets/CIEShellListCtrl.h"
#include "controls/PropertyBarList.h"
#include "pages/CDlgAddEffectToCategory.h"
#include "platform/framework/Prompts.h"
#include "tests/app/PainterToolsFixture.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/NamedWidget.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>

#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QDockWidget>
#include <QListView>

namespace {

class CategoryWindow : public PainterToolsWindow
{
protected:
    // A small picture file in a tag folder of the category.
    static QString WriteEntry(UINT folderId, const QString& tag, const QString& name, QRgb colour)
    {
        const QString folder = CategoryFolderPath(folderId) + "/" + tag;
        QDir().mkpath(folder);
        QImage img(24, 18, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = folder + "/" + name;
        img.save(path, "PNG");
        return path;
    }

    CCategoryDialogBar* Category() { return frame->GetCategoryBar()->GetCategoryBar(); }

    // The screen centre of the list's row of that file name; a null point without one.
    QPoint RowCentre(const QString& name)
    {
        CIEShellListCtrl* list = Category()->GetList();
        QListView* icons = list->GetIconView();
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (QFileInfo(list->GetItemPath(row)).fileName() == name) {
                const QModelIndex index = icons->model()->index(row, 0);
                icons->scrollTo(index);
                return icons->viewport()->mapToGlobal(icons->visualRect(index).center());
            }
        return {};
    }

    void ClickButton(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        Reveal(button);
        ClickAt(button->mapToGlobal(button->rect().center()));
    }
};

TEST_F(CategoryWindow, TheLineBarsAddToCategoryWritesAnEntryThatLoadsBackAsThatLine)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    PickTool(3047, 17);
    ASSERT_TRUE(apptest::WaitUntil([&] { return BarControl<QToolButton>("Straight Line") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(TypeInto("Width", "6"));
    const QString path = CategoryFolderPath(IDS_CATEGORY_LINES) + "/mine/thick.qvb";

    bool answered = false;
    testsupport::OnNextModal([&](QDialog* dialog) {
        answered = true;
        auto* name = dialog->findChild<QLineEdit*>();
        QComboBox* tag = nullptr;
        for (QComboBox* c : dialog->findChildren<QComboBox*>())
            if (c->accessibleName() == "Tag")
                tag = c;
        ASSERT_TRUE(name && tag);
        QComboBox* category = nullptr;
        for (QComboBox* c : dialog->findChildren<QComboBox*>())
            if (c->accessibleName() == "Category")
                category = c;
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->currentText(), "Lines");
        QTest::keyClicks(name, "thick");
        tag->setFocus();
        QTest::keyClicks(tag, "mine");
        dialog->grab().save(testsupport::ArtifactPath("dialog-add-line-to-category.png"));
        EXPECT_TRUE(testsupport::PressButton(dialog, "OK"));
    }, 10000);
    ClickButton(BarControl<QAbstractButton>("Add to Category"));
    ASSERT_TRUE(apptest::WaitUntil([&] { return answered && QApplication::activeModalWidget() == nullptr; }));
    std::unique_ptr<CObj> loaded = LoadObjectFromFile(path);
    auto* line = dynamic_cast<CLineObj*>(loaded.get());
    ASSERT_NE(line, nullptr) << path.toStdString();
    EXPECT_EQ(line->GetLineStyle()->m_pen->GetWidth(), 6.0f);
}

TEST_F(CategoryWindow, AStampFileReachesTheStampBarByBrowsingAndFromTheCategoryList)
{
    const QString red = WriteEntry(IDS_CATEGORY_STAMPS, "flags", "red.png", qRgb(230, 20, 20));
    const QString blue = WriteEntry(IDS_CATEGORY_STAMPS, "flags", "blue.png", qRgb(20, 20, 230));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    PickTool(3040, 23);
    QLineEdit* file = nullptr;
    ASSERT_TRUE(apptest::WaitUntil([&] { return (file = BarControl<QLineEdit>("File")) != nullptr; }));
    DrawToolSettings& s = view->GetToolSettings();

    // Browsing offers the stamp folders.
    UINT offered = 0;
    SetPromptAnswerer([&](const PromptRequest& r) {
        PromptAnswer answer;
        offered = r.categoryFolder;
        answer.result = IDOK;
        answer.paths = QStringList{red};
        return answer;
    });
    QToolButton* browse = nullptr;
    for (QToolButton* b : file->findChildren<QToolButton*>())
        if (b->isVisible())
            browse = b;
    ClickButton(browse);
    ASSERT_TRUE(apptest::WaitUntil([&] { return file->text() == red; }));
    EXPECT_EQ(offered, IDS_CATEGORY_STAMPS);
    EXPECT_EQ(s.Stamp.m_strExternalFile, red);

    // A file chosen in the category list: the frame hands it to the view, the view to the bar.
    QString chosen = blue;
    frame->SendMessage(WM_CATEGORY_FILE_CHOSEN, WPARAM(&chosen), 0);
    EXPECT_EQ(file->text(), blue);
    EXPECT_EQ(s.Stamp.m_strExternalFile, blue);
    drawtest::Settle(10);
    EXPECT_TRUE(frame->GetEditingPane()->GetSafeHwnd()->grab().save(
        testsupport::ArtifactPath("bar-stamp-category-file.png")));
}

TEST_F(CategoryWindow, TheCategoryManagerFollowsTheToolAndHandsItsFilesToTheBarAndTheView)
{
    const QString red = WriteEntry(IDS_CATEGORY_STAMPS, "flags", "red.png", qRgb(230, 20, 20));
    const QString blue = WriteEntry(IDS_CATEGORY_STAMPS, "flags", "blue.png", qRgb(20, 20, 230));
    // A second tag after "flags": the category still opens at the first.
    WriteEntry(IDS_CATEGORY_STAMPS, "zoo", "green.png", qRgb(20, 200, 20));
    const DrawToolSettings styles;
    CLineObj saved(styles.LineStyle);
    saved.SetStartPoint(0, 0);
    saved.SetEndPoint(40, 30);
    QDir().mkpath(CategoryFolderPath(IDS_CATEGORY_LINES) + "/mine");
    ASSERT_TRUE(SaveObjectToFile(saved, CategoryFolderPath(IDS_CATEGORY_LINES) + "/mine/diagonal.qvb"));
    // A file beside the tags is no tag.
    ASSERT_TRUE(SaveObjectToFile(saved, CategoryFolderPath(IDS_CATEGORY_LINES) + "/loose.qvb"));
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    QDockWidget* dock = frame->GetCategoryBar()->GetDockWidget();
    ASSERT_TRUE(apptest::WaitUntil([&] { return dock->isVisible(); }));
    CIEShellListCtrl* list = Category()->GetList();

    // The stamp tool: its folder, opened at the first tag.
    PickTool(3040, 23);
    QLineEdit* file = nullptr;
    ASSERT_TRUE(apptest::WaitUntil([&] { return (file = BarControl<QLineEdit>("File")) != nullptr; }));
    EXPECT_TRUE(Category()->GetCategoryFolder().endsWith("/Stamps"));
    ASSERT_TRUE(apptest::WaitUntil([&] { return list->GetItemCount() == 2; }))
        << list->GetFolderPath().toStdString();
    EXPECT_TRUE(list->GetFolderPath().endsWith("/Stamps/flags"));
    drawtest::Settle(20);
    EXPECT_TRUE(frame->GetSafeHwnd()->grab().save(testsupport::ArtifactPath("category-manager.png")));

    // A click on a picture hands it to the stamp bar; with a stamp selected, another picture
    // restyles that stamp, one undo step.
    const QPoint redAt = RowCentre("red.png");
    ASSERT_FALSE(redAt.isNull());
    ClickAt(redAt);
    ASSERT_TRUE(apptest::WaitUntil([&] { return file->text() == red; })) << file->text().toStdString();
    DragImage(60, 60, 180, 140);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == 2; }));
    auto stamp = [&] { return CurrentPictureBox(); };
    ASSERT_NE(stamp(), nullptr);
    ASSERT_NE(stamp()->GetStampProperties(), nullptr);
    EXPECT_EQ(stamp()->GetStampProperties()->m_strExternalFile, red);
    const int undos = doc->GetCanvas().GetUndoCount();
    const QPoint at = RowCentre("blue.png");
    ASSERT_FALSE(at.isNull());
    ClickAt(at);
    ASSERT_TRUE(apptest::WaitUntil([&] { return file->text() == blue; })) << file->text().toStdString();
    EXPECT_EQ(view->GetToolSettings().Stamp.m_strExternalFile, blue);
    EXPECT_TRUE(apptest::WaitUntil([&] {
        return stamp() && stamp()->GetStampProperties() && stamp()->GetStampProperties()->m_strExternalFile == blue;
    }));
    EXPECT_EQ(doc->GetCanvas().GetUndoCount(), undos + 1);

    // The line tool: the line entries; activating one adds its line as a layer.
    PickTool(3047, 17);
    ASSERT_TRUE(apptest::WaitUntil([&] { return list->GetFolderPath().endsWith("/Lines/mine"); }))
        << list->GetFolderPath().toStdString();
    ASSERT_TRUE(apptest::WaitUntil([&] { return list->GetItemCount() == 1; }));
    // Another line tool keeps the folder: the menu is not made again.
    const QPointer<QAction> firstTag = Category()->GetTagMenu()->actions().value(1);
    ASSERT_FALSE(firstTag.isNull());
    view->SelectTool(19);
    drawtest::Settle(10);
    EXPECT_FALSE(firstTag.isNull()) << "the menu was rebuilt";
    EXPECT_TRUE(list->GetFolderPath().endsWith("/Lines/mine"));
    const int layers = doc->GetCanvas().GetLayerCount();
    const QPoint entry = RowCentre("diagonal.qvb");
    ASSERT_FALSE(entry.isNull());
    hand.MoveTo(entry.x(), entry.y());
    hand.DoubleClick(1);
    ASSERT_TRUE(apptest::WaitUntil([&] { return doc->GetCanvas().GetLayerCount() == layers + 1; }));

    // A tag made outside the program shows in the menu after Refresh; the file beside the tags
    // does not.
    QDir().mkpath(CategoryFolderPath(IDS_CATEGORY_LINES) + "/arrows");
    ClickButton(qobject_cast<QAbstractButton*>(Category()->GetDlgItem(IDC_CATEGORY_REFRESH)));
    auto tags = [&] {
        QStringList texts;
        for (QAction* a : Category()->GetTagMenu()->actions())
            texts << a->text();
        return texts;
    };
    EXPECT_TRUE(apptest::WaitUntil([&] { return tags().size() == 3; }));
    EXPECT_EQ(tags(), QStringList({"Browse...", "arrows", "mine"}));

    // The manager's own tool bar picks a family's last tool, and with it the category.
    QWidget* managerBar = frame->GetCategoryBar()->GetDockWidget();
    ClickButton(testsupport::Named<QAbstractButton>(*managerBar, "Shape Tools"));
    ASSERT_TRUE(apptest::WaitUntil([&] { return view->GetToolKind() == 25; }));
    EXPECT_TRUE(apptest::WaitUntil([&] { return Category()->GetCategoryFolder().endsWith("/Shapes"); }))
        << Category()->GetCategoryFolder().toStdString();
    EXPECT_NE(testsupport::Named<QAbstractButton>(*managerBar, "Selection Tools"), nullptr);
    EXPECT_NE(testsupport::Named<QAbstractButton>(*managerBar, "Line Tools"), nullptr);

    // The eraser has no category: the menu button and the list wait.
    view->SelectTool(40);
    EXPECT_FALSE(Category()->GetDlgItem(IDC_CATEGORY_MENU)->isEnabled());
    EXPECT_FALSE(list->GetWidget()->isEnabled());

    // Show/Hide > Category Manager hides the bar and shows it again.
    frame->SendMessage(WM_COMMAND, editor_ids::ID_VIEW_CATEGORY_MANAGER, 0);
    EXPECT_TRUE(apptest::WaitUntil([&] { return dock->isHidden(); }));
    frame->SendMessage(WM_COMMAND, editor_ids::ID_VIEW_CATEGORY_MANAGER, 0);
    EXPECT_TRUE(apptest::WaitUntil([&] { return dock->isVisible(); }));
}

} // namespace
