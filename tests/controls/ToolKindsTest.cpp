// The tool kinds' table: every row makes its tool with its cursor, its "last kind" family and its
// property bar, the numbers without a row make none, and every row's sample object saves to an
// object file and loads back as it was.

#include "controls/ToolKinds.h"

#include "controls/CDrawView.h"
#include "controls/CTool.h"
#include "controls/PropertyBarList.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "tests/common/TestSupport.h"
#include "tests/drawing/ObjectGeometry.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <typeinfo>
#include <vector>

namespace {

using drawtest::Geometry;
using drawtest::GeometryOf;

// A draw view without a window that notes the property bars its tools ask for.
class BarRecordingView : public CDrawView
{
public:
    // Notes the id in place of opening a bar. The null result tells the tool that there is no bar
    // to work with.
    CToolDialogBar* ShowPropertyBar(UINT nID) override
    {
        shown.push_back(nID);
        return nullptr;
    }
    // Ids in the order they were asked for. They pile up until the test clears them.
    std::vector<UINT> shown;
};

QByteArray ReadFileBytes(const QString& path)
{
    // A file that cannot be opened reads as an empty array, not as an error.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ToolKinds, EveryRowMakesItsToolWithItsCursorFamilyAndBar)
{
    BarRecordingView view;
    // Starting at 0 and demanding a strictly larger kind each time proves three things at once:
    // the kinds are positive, sorted and free of duplicates.
    int last = 0;
    for (const ToolKindRow& row : ToolKindRows()) {
        const int kind = int(row.kind);
        EXPECT_GT(kind, last) << "rows in kind order, one each";
        last = kind;
        // Addresses are compared, not contents: the lookup has to return the table's own row, so
        // the table must stay in one place between calls.
        EXPECT_EQ(FindToolKind(kind), &row) << kind;
        // -1 is a marker that the call must overwrite with the row's family.
        int remember = -1;
        const std::unique_ptr<CTool> tool = CreateToolForKind(&view, kind, remember);
        ASSERT_NE(tool, nullptr) << kind;
        EXPECT_EQ(tool->GetKindRow(), &row) << kind;
        EXPECT_EQ(tool->GetView(), &view) << kind;
        EXPECT_EQ(tool->GetCursorId(), row.cursor) << kind;
        EXPECT_EQ(remember, int(row.family)) << kind;
        // Cleared after the tool is made, so that only the request from ActivatePropertyBar is
        // compared.
        view.shown.clear();
        tool->ActivatePropertyBar();
        // A propertyBar of 0 means that no bar may be requested; even a request for id 0 would
        // fail the comparison.
        const std::vector<UINT> expected =
            row.propertyBar ? std::vector<UINT>{row.propertyBar} : std::vector<UINT>{};
        EXPECT_EQ(view.shown, expected) << kind;
    }
    // Pins the end of the table: a row added behind StepMarker has to be reflected here.
    EXPECT_EQ(last, int(ToolKind::StepMarker));
    // Numbers without a row make no tool and count as no family.
    for (int kind : {-1, 0, 12, 13, 40, 1000}) {
        // Starts at -1 again to show that the family is set to 0 even when no tool is made.
        int remember = -1;
        EXPECT_EQ(FindToolKind(kind), nullptr) << kind;
        EXPECT_EQ(CreateToolForKind(&view, kind, remember), nullptr) << kind;
        EXPECT_EQ(remember, 0) << kind;
    }
}

TEST(ToolKinds, EverySampleObjectSavesToAnObjectFileAndLoadsBack)
{
    DrawToolSettings settings;
    // 100 wide and 200 high, so swapped axes would change the geometry.
    const RECT rc{10, 20, 110, 220};
    int samples = 0;
    for (const ToolKindRow& row : ToolKindRows()) {
        const int kind = int(row.kind);
        const std::unique_ptr<CObj> sample = CreateObjectForTool(settings, kind, rc);
        // Checks both directions: a row with a sample must yield an object, and a row without one
        // must yield null.
        ASSERT_EQ(sample != nullptr, row.sample != nullptr) << kind;
        if (!sample)
            continue;
        ++samples;
        // The kind is part of the name, so one round does not overwrite the file of another.
        const QString path = testsupport::TempPath(QStringLiteral("kind%1.qvb").arg(kind));
        ASSERT_TRUE(SaveObjectToFile(*sample, path)) << kind;
        const std::unique_ptr<CObj> back = LoadObjectFromFile(path);
        ASSERT_NE(back, nullptr) << kind;
        // typeid of the dereferenced pointers compares the dynamic classes. ObjectType alone would
        // not do, since CCircleObj and CExtendedCircleObj both carry 31.
        EXPECT_EQ(typeid(*back), typeid(*sample)) << kind;
        EXPECT_EQ(back->ObjectType, sample->ObjectType) << kind;
        EXPECT_EQ(GeometryOf(*back), GeometryOf(*sample)) << kind;
        // What loads saves again byte for byte.
        const QString again = testsupport::TempPath(QStringLiteral("kind%1-again.qvb").arg(kind));
        ASSERT_TRUE(SaveObjectToFile(*back, again)) << kind;
        // Covers what the geometry does not: a saved style value that got lost in loading would
        // normally change the second file.
        EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path)) << kind;
    }
    // Keeps the loop from passing by skipping rows. It is the number of cases in
    // SampleObjectsAndTheirPlaces, so a new sample changes both.
    EXPECT_EQ(samples, 19);
}

// --- the sample objects of the drawing tools -------------------------------------------------

struct ToolCase
{
    int tool;
    // A pointer, because type_info cannot be copied. The object behind typeid lives until the
    // program ends.
    const std::type_info* type;
    // Numbered apart from the tools: tool 18 makes object type 16, and tools 25, 37, 38 and 44
    // share type 24.
    int objectType;
    Geometry geometry;
};

TEST(ObjectsForTools, SampleObjectsAndTheirPlaces)
{
    // L 10, T 20, R 110, B 220: (L+R)/2 = 60, (T+B)/2 = 120.
    const RECT rc{10, 20, 110, 220};
    const Geometry hook{{60, 20}, {60, 120}, {110, 120}, {110, 220}, {10, 220}};
    // Compared in stored order, which is left, top, bottom, right and not a walk round the
    // outline.
    const Geometry diamond{{10, 120}, {60, 20}, {60, 220}, {110, 120}};
    const Geometry box{{10, 20}, {110, 220}};
    // The image box samples take no place from the rectangle; both of their corners stay at zero.
    const Geometry none{{0, 0}, {0, 0}};
    // Tool 35 is the one whose box is neither the rectangle nor zero: it shares the centre (60,
    // 120) but is 60 by 120 instead of 100 by 200.
    const ToolCase cases[] = {
        {17, &typeid(CLineObj), 17, box},
        {18, &typeid(CPenObj), 16, hook},
        {19, &typeid(CPolygonObj), 19, {{10, 20}, {40, 220}, {60, 20}, {100, 220}, {110, 20}}},
        {20, &typeid(CPolygonObj), 20, {{10, 20}, {10, 220}, {110, 220}, {110, 20}}},
        {21, &typeid(CPolygonObj), 21, diamond},
        {22, &typeid(CPolygonObj), 22, diamond},
        {23, &typeid(CImageBoxObj), 32, none},
        {24, &typeid(CImageBoxObj), 32, none},
        {25, &typeid(CBoxObj), 24, box},
        {26, &typeid(CRoundRectObj), 28, box},
        {30, &typeid(CPolygonObj), 18, hook},
        {31, &typeid(CEllipseObj), 30, box},
        {32, &typeid(CCircleObj), 31, box},
        {35, &typeid(CExtendedCircleObj), 31, {{30, 60}, {90, 180}}},
        {36, &typeid(CImageBoxObj), 32, none},
        {37, &typeid(CBoxObj), 24, box},
        {38, &typeid(CBoxObj), 24, box},
        {43, &typeid(CTextObj), 33, box},
        {44, &typeid(CBoxObj), 24, box},
    };
    DrawToolSettings settings;
    for (const ToolCase& c : cases) {
        const std::unique_ptr<CObj> obj = CreateObjectForTool(settings, c.tool, rc);
        ASSERT_NE(obj, nullptr) << c.tool;
        EXPECT_EQ(typeid(*obj), *c.type) << c.tool;
        EXPECT_EQ(obj->ObjectType, c.objectType) << c.tool;
        EXPECT_TRUE(obj->HasStyle()) << c.tool;
        EXPECT_EQ(GeometryOf(*obj), c.geometry) << c.tool;
    }
    // These fields separate tools whose class alone does not, such as 24 and 36. A wrong class
    // makes the reference cast throw, and the temporary object lives until the comparison is done.
    EXPECT_EQ(dynamic_cast<CPolygonObj&>(*CreateObjectForTool(settings, 22, rc)).PolygonType, 3);
    EXPECT_EQ(dynamic_cast<CImageBoxObj&>(*CreateObjectForTool(settings, 24, rc)).StampType, 4);
    EXPECT_EQ(dynamic_cast<CImageBoxObj&>(*CreateObjectForTool(settings, 36, rc)).StampType, 5);

    // Numbers from the gaps between the cases as well as from both ends of the range.
    for (int tool : {0, 1, 16, 27, 28, 29, 33, 34, 39, 42, 45, 46, 100})
        EXPECT_EQ(CreateObjectForTool(settings, tool, rc), nullptr) << tool;
}

TEST(ObjectsForTools, SamplesCopyTheToolStyles)
{
    DrawToolSettings settings;
    // One distinct value goes into each style before an object is made, so a sample reveals which
    // of the four styles it took.
    settings.LineStyle.Tension = 42;
    settings.ShapeStyle.UseBrush = 0;
    settings.TextStyle.Text = QStringLiteral("Sample");
    settings.Stamp.m_strExternalFile = QStringLiteral("stamp.png");
    const RECT rc{0, 0, 80, 60};

    auto line = CreateObjectForTool(settings, 17, rc);
    EXPECT_EQ(dynamic_cast<CLineObj&>(*line).GetLineStyle()->Tension, 42);
    auto polyline = CreateObjectForTool(settings, 19, rc);
    // Tools 19 and 30 both make a CPolygonObj, but the open polyline takes the line style and the
    // closed polygon the shape style.
    EXPECT_EQ(dynamic_cast<CPolygonObj&>(*polyline).GetLineStyle()->Tension, 42);
    auto polygon = CreateObjectForTool(settings, 30, rc);
    EXPECT_EQ(dynamic_cast<CPolygonObj&>(*polygon).GetShapeStyle()->UseBrush, 0);
    auto ellipse = CreateObjectForTool(settings, 31, rc);
    EXPECT_EQ(dynamic_cast<CBoxObj&>(*ellipse).GetShapeStyle()->UseBrush, 0);
    auto text = CreateObjectForTool(settings, 43, rc);
    EXPECT_EQ(dynamic_cast<CTextObj&>(*text).GetTextStyle()->Text, QStringLiteral("Sample"));
    auto stamp = CreateObjectForTool(settings, 23, rc);
    EXPECT_EQ(dynamic_cast<CImageBoxObj&>(*stamp).GetStampProperties()->m_strExternalFile,
              QStringLiteral("stamp.png"));

    // The samples are what the category dialog writes: they save and load.
    const QString path = testsupport::TempPath(QStringLiteral("sample.qvb"));
    ASSERT_TRUE(SaveObjectToFile(*polygon, path));
    const auto back = LoadObjectFromFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GeometryOf(*back), GeometryOf(*polygon));
}

} // namespace
