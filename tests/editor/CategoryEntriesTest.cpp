// Category folders of the tool kinds, and entries written by "Add Style/Object to Category" into
// a temporary data folder: what each way of opening the dialog offers, what OK writes, and what
// it refuses.

#include "canvas/FCObjLayer.h"
#include "canvas/FCObjVectorLayer.h"
#include "drawing/CBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "editor/bars/CDlgAddObjectToCategory.h"
#include "editor/bars/CategoryFolders.h"
#include "pages/CDlgAddEffectToCategory.h"
#include "resources/StringTable.h"
#include "settings/DataFolder.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using testsupport::AnswerPrompts;

namespace {

// Rows are returned in combo order, so the list comparisons in the tests check the order of the
// categories as well as which ones are offered.
QStringList Categories(CDlgAddObjectToCategory& dialog)
{
    QStringList names;
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_CATEGORY_KIND));
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

// Runs the dialog; the step acts on it once it shows (a dialog left open is cancelled).
INT_PTR RunDialog(CDlgAddObjectToCategory& dialog, const std::function<void(QDialog*)>& step)
{
    bool acted = false;
    // DoModal blocks until the dialog closes, so the step has to be queued beforehand; the zero
    // timer fires inside the dialog's own event loop, when the window is already the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window)
            return;
        // Set before the step runs, so a step that returns early on a failed ASSERT is not also
        // reported as a dialog that never showed.
        acted = true;
        step(window);
        // A successful OK has already hidden the window and must keep its result. A window that is
        // still visible would keep DoModal waiting for ever, so it is rejected here and the caller
        // gets IDCANCEL.
        if (window->isVisible())
            window->reject();
    });
    const INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(acted) << "the dialog never showed";
    return result;
}

// The kind combo is left alone, so the entry goes to whichever category is current. The tag goes
// in as edit text and need not be in the list already.
void Fill(CDlgAddObjectToCategory& dialog, const QString& name, const QString& tag)
{
    qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_CATEGORY_NAME))->setText(name);
    qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_CATEGORY_TAG))->setEditText(tag);
}

// Every message the dialog shows, answered as the question says.
struct Messages
{
    // The handler in prompts writes here through the captured this. Declaring prompts last means
    // it is built after these members and destroyed before them; a copied or moved Messages would
    // still report to the old object.
    QStringList shown;
    int yesNo = IDYES;
    AnswerPrompts prompts{[this](const PromptRequest& r) {
        PromptAnswer answer = SafeAnswer(r);
        shown << r.text;
        // Only yes/no questions take the test's answer; other kinds keep what SafeAnswer gives,
        // and their text is recorded all the same.
        if (r.kind == PromptRequest::YesNo)
            answer.result = yesNo;
        return answer;
    }};
};

TEST(CategoryFolders, EachToolKindHasTheFolderAndMaskOfItsEntries)
{
    const QString image = ImageFileMask();
    // Guards the table below: an empty mask would make the image rows prove very little.
    ASSERT_TRUE(image.contains("*.png"));
    struct Range
    {
        // Both ends are inclusive, so a single kind has the same number twice.
        int first, last;
        const char* folder;
        QString mask;
    };
    // The ranges do not overlap, so at most one row matches a kind. Numbers in no row, such as 0,
    // 12, 15 and 39 to 42, are kinds that must have no folder.
    const Range kinds[] = {
        {1, 11, "Clips", image},     {14, 14, "Clips", image},    {34, 34, "Clips", image},
        {16, 16, "Effect", "*.qve;"}, {17, 21, "Lines", "*.qvb;"}, {22, 22, "Shapes", "*.qvb;"},
        {25, 32, "Shapes", "*.qvb;"}, {35, 36, "Shapes", "*.qvb;"}, {23, 23, "Stamps", image},
        {24, 24, "Callouts", image},  {33, 33, "PaintBrushes", image},
        {37, 38, "Textures", image},  {44, 44, "Textures", image}, {43, 43, "Texts", "*.qvb;"},
    };
    for (int kind = 0; kind <= 46; ++kind) {
        const Range* expected = nullptr;
        for (const Range& r : kinds)
            if (kind >= r.first && kind <= r.last)
                expected = &r;
        // Marker values: for a kind without a folder the call must return false and leave both
        // outputs as they were. The folder check below reads a remaining 1 as no folder.
        QString mask = "unchanged";
        UINT folder = 1;
        const bool has = GetCategoryFolder(kind, mask, folder);
        EXPECT_EQ(has, expected != nullptr) << kind;
        EXPECT_EQ(mask, expected ? expected->mask : QString("unchanged")) << kind;
        EXPECT_EQ(folder == 1 ? QString() : LoadStringText(folder),
                  expected ? QString(expected->folder) : QString())
            << kind;
        // The folder lies in the data folder; a kind without one has the data folder itself.
        EXPECT_EQ(CategoryFolderPath(CategoryFolderId(kind)),
                  QDir::cleanPath(GetDataFolder(0) + "/" + (expected ? expected->folder : "")))
            << kind;
    }
}

TEST(AddObjectToCategory, ARasterLayerOffersFourPictureCategoriesAndKeepsItsColours)
{
    FCObjLayer layer;
    ASSERT_TRUE(layer.FromQImage([] {
        QImage img(40, 30, QImage::Format_ARGB32);
        img.fill(qRgb(220, 30, 40));
        return img;
    }()));
    Messages messages;
    CDlgAddObjectToCategory dialog(&layer);
    const INT_PTR result = RunDialog(dialog, [&](QDialog* window) {
        EXPECT_EQ(Categories(dialog),
                  QStringList({"Stamps", "Clips", "Textures", "PaintBrushes"}));
        // The user steps to "Clips" with the keyboard.
        auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_CATEGORY_KIND));
        combo->setFocus();
        // A real key press takes the path a user's would, so the usage text and preview must
        // follow by themselves. One step down from "Stamps" is "Clips".
        QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), "Clips");
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_CATEGORY_USAGE))->text(),
                  "Copy object image to Clip Category as a mask");
        // The clip preview is grey; the layer is not.
        ASSERT_NE(dialog.GetPreviewImage(), nullptr);
        // The layer has one colour throughout, (220, 30, 40), so one pixel is enough: its three
        // channels can only be equal if the preview was converted.
        const QRgb grey = dialog.GetPreviewImage()->ToQImage().pixel(5, 5);
        EXPECT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey)) << std::hex << grey;
        // A name that would climb out of the tag folder stays a plain name inside it.
        Fill(dialog, "../x", "red");
        testsupport::RunUntilIdle();
        window->grab().save(testsupport::ArtifactPath("dialog-add-object-to-category.png"));
        dialog.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    // The slash of "../x" becomes an underscore, giving the file name ".._x.png" inside the "red"
    // folder.
    const QString expected = CategoryFolderPath(IDS_CATEGORY_CLIPS) + "/red/.._x.png";
    EXPECT_EQ(dialog.SavedPath(), expected);
    const QImage saved(expected);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(40, 30));
    // Alpha is masked off and only the colour compared; finding 220, 30, 40 shows that the grey
    // conversion did not reach the file.
    EXPECT_EQ(saved.pixel(5, 5) & 0xFFFFFF, qRgb(220, 30, 40) & 0xFFFFFF);
    EXPECT_FALSE(QFileInfo::exists(QDir(CategoryFolderPath(IDS_CATEGORY_CLIPS)).filePath("../x.png")));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join("|").toStdString();
}

TEST(AddObjectToCategory, AVectorLayersOwnCategoryComesFirstAndItsEntryLoadsBack)
{
    ObjStyle style;
    auto* box = new CBoxObj(style);
    box->SetTopLeft(0, 0);
    box->SetBottomRight(30, 20);
    FCObjVectorLayer layer(box);
    Messages messages;
    CDlgAddObjectToCategory dialog(&layer);
    const INT_PTR result = RunDialog(dialog, [&](QDialog*) {
        // The category of the layer's own object leads the list. Fill does not choose a category,
        // so the path expected under Shapes also shows that the first one is preselected.
        EXPECT_EQ(Categories(dialog),
                  QStringList({"Shapes", "Stamps", "Clips", "Textures", "PaintBrushes"}));
        Fill(dialog, "frame", "boxes");
        dialog.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    const QString path = CategoryFolderPath(IDS_CATEGORY_SHAPES) + "/boxes/frame.qvb";
    EXPECT_EQ(dialog.SavedPath(), path);
    std::unique_ptr<CObj> loaded = LoadObjectFromFile(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(dynamic_cast<CBoxObj*>(loaded.get()), nullptr);
}

TEST(AddObjectToCategory, AToolEntryIsTheToolsObjectAndAnExistingOneIsReplacedOnlyWhenAsked)
{
    DrawToolSettings settings;
    settings.LineStyle.m_pen->SetWidth(7);
    const QString path = CategoryFolderPath(IDS_CATEGORY_LINES) + "/thick/seven.qvb";
    // Both passes save to the same path, and the order matters: the first creates the entry with
    // width 7, the second tries to replace it with width 2.
    for (int answer : {IDYES, IDNO}) {
        if (answer == IDNO)
            settings.LineStyle.m_pen->SetWidth(2);
        Messages messages;
        messages.yesNo = answer;
        CDlgAddObjectToCategory dialog(17, &settings);
        const INT_PTR result = RunDialog(dialog, [&](QDialog*) {
            EXPECT_EQ(Categories(dialog), QStringList({"Lines"}));
            EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_CATEGORY_USAGE))->text(),
                      "Copy object to Line Category.");
            Fill(dialog, "seven", "thick");
            dialog.OnOK();
        });
        // The first save asks nothing; the second finds the entry, asks, and is refused.
        EXPECT_EQ(result, answer == IDYES ? IDOK : IDCANCEL);
        EXPECT_EQ(messages.shown.size(), answer == IDYES ? 0 : 1);
        std::unique_ptr<CObj> loaded = LoadObjectFromFile(path);
        // The cast of a null pointer is null, so the assertion below covers both a failed load and
        // an object of another type.
        auto* line = dynamic_cast<CLineObj*>(loaded.get());
        ASSERT_NE(line, nullptr);
        // Still 7 after the second pass: the refused replacement must leave the stored entry
        // untouched, not write the new width 2.
        EXPECT_EQ(line->GetLineStyle()->m_pen->GetWidth(), 7.0f);
    }
}

TEST(AddObjectToCategory, WithoutANameOrACategoryNothingIsWrittenAndTheDialogStays)
{
    DrawToolSettings settings;
    // Each case lacks one thing: a category, a name, or a tag, where a single space counts as
    // empty. All three must give the same message.
    const struct
    {
        int kind;
        const char* name;
        const char* tag;
    } cases[] = {
        {27, "callout", "mine"}, // a callout tool has no sample object: no category
        {25, "", "mine"},
        {25, "box", " "},
    };
    for (const auto& c : cases) {
        Messages messages;
        CDlgAddObjectToCategory dialog(c.kind, &settings);
        bool stayed = false;
        RunDialog(dialog, [&](QDialog* window) {
            Fill(dialog, c.name, c.tag);
            dialog.OnOK();
            // Has to be read inside the step, because RunDialog closes a window left open as soon
            // as the step returns.
            stayed = window->isVisible();
        });
        EXPECT_TRUE(stayed) << c.kind << " " << c.name;
        EXPECT_EQ(messages.shown, QStringList({"Name/Category/Tag cannot be empty"}))
            << c.kind << " " << c.name;
        EXPECT_TRUE(dialog.SavedPath().isEmpty());
    }
}

} // namespace
