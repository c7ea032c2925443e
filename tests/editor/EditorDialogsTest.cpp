// What the editor's dialogs compute without being shown: the memory a new layer size would take
// and the kind of a layer shown in the layer grid.

#include "canvas/FCObjVectorLayer.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/DrawStyles.h"
#include "editor/DlgImgSize.h"
#include "editor/LayerTypeName.h"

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
