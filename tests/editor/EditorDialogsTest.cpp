// What the editor's dialogs compute without being shown: the memory a new layer size would take
// and the kind of a layer shown in the layer grid; the sides the new-image dialog takes.

#include "canvas/FCObjVectorLayer.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/DrawStyles.h"
#include "editor/CNewDlg.h"
#include "editor/DlgImgSize.h"
#include "editor/Ids.h"
#include "editor/LayerTypeName.h"
#include "platform/codecs/DibImage.h"
#include "platform/registry/AppProfile.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ImageSizeLimit, KilobytesOfA24BitImageAgainstTheLimit)
{
    // Rows are padded to 4 bytes: 10000 pixels of 3 bytes are 7500 words of 4 bytes.
    const struct
    {
        int width, height;
        long long kb;
    } cases[] = {{10000, 10000, 292968},
                 {9000, 7000, 184570},
                 {10000, 6990, 204785},
                 {1, 1, 1},
                 {0, 50, 1},
                 {2, 100, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageKilobytes(c.width, c.height), c.kb) << c.width << " x " << c.height;
}

// A new image's side may be as long as any picture's (1,048,576 pixels): that is taken and
// stored, one pixel more gets the range message and leaves the dialog open.
TEST(NewImageDialog, SidesGoAsFarAsThePictureLimit)
{
    const struct
    {
        int side;
        bool taken;
    } cases[] = {{20001, true}, {codecs::kMaxPictureSide, true}, {codecs::kMaxPictureSide + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        testsupport::AnswerPrompts prompts;
        CNewDlg dialog;
        bool acted = false;
        testsupport::OnNextModal(
            [&](QDialog* window) {
                auto* width = qobject_cast<QLineEdit*>(dialog.GetDlgItem(editor_ids::IDC_NEW_WIDTH));
                auto* height =
                    qobject_cast<QLineEdit*>(dialog.GetDlgItem(editor_ids::IDC_NEW_HEIGHT));
                ASSERT_TRUE(width && height);
                width->setText(QString::number(c.side));
                height->setText("8");
                window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            },
            60000, &acted);
        const INT_PTR result = dialog.DoModal();
        ASSERT_TRUE(acted);
        EXPECT_EQ(result == IDOK, c.taken);
        if (c.taken) {
            EXPECT_EQ(appprofile::GetProfileInt(editor_ids::kDocPropertySection,
                                                editor_ids::kNewWidth, 0),
                      c.side);
            EXPECT_TRUE(prompts.asked.empty());
        } else {
            ASSERT_FALSE(prompts.asked.empty());
            EXPECT_EQ(prompts.asked.front().text,
                      "Please enter an integer between 8 and 1048576.");
        }
    }
}

TEST(LayerTypeName, NamesTheLayersObjectKind)
{
    ObjStyle shape;
    ObjStyle beizer;
    beizer.ExtendType = 2;
    const struct
    {
        const char* name;
        std::function<FCObjLayer*()> make;
    } cases[] = {
        {"Image Layer", [] { return new FCObjLayer; }},
        {"Rectangle Object", [&] { return new FCObjVectorLayer(new CBoxObj(shape)); }},
        {"Round Callout", [&] { return new FCObjVectorLayer(new CRoundRectCalloutObj(shape)); }},
        {"Note Object", [&] { return new FCObjVectorLayer(new CNotepadObj(shape)); }},
        // A plain ellipse has no name of its own.
        {"", [&] { return new FCObjVectorLayer(new CEllipseObj(shape)); }},
        {"Symmetric Shape(Bezier)",
         [&] { return new FCObjVectorLayer(new CExtendedCircleObj(beizer)); }},
        {"Polylines Object",
         [&] { return new FCObjVectorLayer(new CPolygonObj(shape, POLYGON_POLYLINE)); }},
        {"Line Object", [] { return new FCObjVectorLayer(new CLineObj); }},
    };
    for (const auto& c : cases) {
        std::unique_ptr<FCObjLayer> layer(c.make());
        EXPECT_EQ(GetLayerTypeName(*layer), QString(c.name)) << c.name;
    }
}

} // namespace
