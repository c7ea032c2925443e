// Drawing objects in object files and memory buffers: the factory by "ObjectType", round trips of
// every kind, damaged files and buffers, and the registry class after each call.

#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/ObjectFiles.h"
#include "imaging/FCObjImage.h"
#include "platform/registry/CBCGPRegistry.h"
#include "settings/CBCGPXMLSettings.h"
#include "tests/common/TestSupport.h"
#include "tests/drawing/ObjectGeometry.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace Gdiplus;

namespace {

using drawtest::Geometry;
using drawtest::GeometryOf;

// A file that cannot be opened gives an empty array, the same as an empty file. Tests therefore
// assert that the save succeeded before they compare contents.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file, so a shortened text leaves no old tail behind. The ASSERT macros return
// only from this helper: a failed write marks the test as failed, but the caller carries on.
void WriteAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// Takes the object over and hands it back, so a table entry can be one expression. T stays the
// concrete class here; the conversion to CObj happens when the result is returned as the base
// pointer.
template <class T> std::unique_ptr<T> Placed(std::unique_ptr<T> box, int l, int t, int r, int b)
{
    box->SetTopLeft(l, t);
    box->SetBottomRight(r, b);
    return box;
}

// Points run right and up by (7, -9): four give (10, 40), (17, 31), (24, 22), (31, 13). With seven
// the last is (52, -14), so negative coordinates are stored as well.
template <class T> std::unique_ptr<T> WithPoints(std::unique_ptr<T> obj, int count = 4)
{
    for (int i = 0; i < count; ++i)
        obj->AddPoint(10 + 7 * i, 40 - 9 * i);
    return obj;
}

// True while no runtime class is set, the state the tests start from. Save and load calls switch
// to the settings-file class for their work, and this check shows that they put the earlier state
// back.
bool IsRegistryClass()
{
    return CBCGPRegistrySP::GetRuntimeClass() == nullptr;
}

// --- the factory and file round trips of every kind -----------------------------------------

struct KindCase
{
    const char* name;
    std::function<std::unique_ptr<CObj>()> make;
    // A pointer because type_info cannot be copied; the objects behind typeid live for the whole
    // program.
    const std::type_info* type;
    // The code the new object must carry, which is also the number saved as "ObjectType".
    int objectType;
};

// The constructor argument sets the stamp kind, while the object code is assigned separately. The
// table expects that code to be 35.
std::unique_ptr<CObj> StampType3()
{
    auto obj = Placed(std::make_unique<CImageBoxObj>(STAMP_TYPE3), 1, 2, 30, 40);
    obj->ObjectType = OBJ_STAMP_TYPE3;
    return obj;
}

// Shared by the file and buffer tests; each call of make builds a fresh object. Codes and classes
// are not one to one: CPolygonObj covers 18 to 23, CImageBoxObj has 32, 35 and 39, and circle and
// star both use 31. The second CPolygonObj argument does not follow the codes in order: 4 goes
// with 21 and 3 with 22. The ellipse has its corners reversed, (9, 8) to (7, 6), so such a box
// must come back unchanged too.
const KindCase kKinds[] = {
    {"pen", [] { return WithPoints(std::make_unique<CPenObj>(PenObjStyle())); }, &typeid(CPenObj),
     16},
    {"line",
     [] {
         auto l = std::make_unique<CLineObj>(PenObjStyle());
         // A negative coordinate, so the sign has to survive the trip.
         l->SetStartPoint(-5, 7);
         l->SetEndPoint(120, 33);
         return l;
     },
     &typeid(CLineObj), 17},
    {"polygon", [] { return WithPoints(std::make_unique<CPolygonObj>(ObjStyle(), 0)); },
     &typeid(CPolygonObj), 18},
    {"polyline", [] { return WithPoints(std::make_unique<CPolygonObj>(PenObjStyle(), 1)); },
     &typeid(CPolygonObj), 19},
    {"bezier", [] { return WithPoints(std::make_unique<CPolygonObj>(PenObjStyle(), 2), 7); },
     &typeid(CPolygonObj), 20},
    {"curve", [] { return WithPoints(std::make_unique<CPolygonObj>(PenObjStyle(), 4)); },
     &typeid(CPolygonObj), 21},
    {"closed curve", [] { return WithPoints(std::make_unique<CPolygonObj>(ObjStyle(), 3)); },
     &typeid(CPolygonObj), 22},
    {"pathless", [] { return WithPoints(std::make_unique<CPolygonObj>(PenObjStyle(), 5)); },
     &typeid(CPolygonObj), 23},
    {"box", [] { return Placed(std::make_unique<CBoxObj>(ObjStyle()), 10, 20, 90, 70); },
     &typeid(CBoxObj), 24},
    {"box callout",
     [] { return Placed(std::make_unique<CBoxCalloutObj>(ObjStyle()), 0, 0, 80, 40); },
     &typeid(CBoxCalloutObj), 25},
    {"note", [] { return Placed(std::make_unique<CNotepadObj>(ObjStyle()), 5, 5, 60, 90); },
     &typeid(CNotepadObj), 26},
    {"rounded", [] { return Placed(std::make_unique<CRoundRectObj>(ObjStyle()), 3, 4, 50, 60); },
     &typeid(CRoundRectObj), 28},
    {"rounded callout",
     [] { return Placed(std::make_unique<CRoundRectCalloutObj>(ObjStyle()), 0, 0, 70, 30); },
     &typeid(CRoundRectCalloutObj), 29},
    {"ellipse", [] { return Placed(std::make_unique<CEllipseObj>(ObjStyle()), 9, 8, 7, 6); },
     &typeid(CEllipseObj), 30},
    {"circle", [] { return Placed(std::make_unique<CCircleObj>(ObjStyle()), 50, 50, 80, 90); },
     &typeid(CCircleObj), 31},
    {"star",
     [] { return Placed(std::make_unique<CExtendedCircleObj>(ObjStyle()), 50, 50, 80, 90); },
     &typeid(CExtendedCircleObj), 31},
    {"stamp",
     [] {
         return Placed(std::make_unique<CImageBoxObj>(StampProperties(), STAMP_FILE), 0, 0, 64, 48);
     },
     &typeid(CImageBoxObj), 32},
    {"text", [] { return Placed(std::make_unique<CTextObj>(ObjTextStyle()), 2, 3, 200, 40); },
     &typeid(CTextObj), 33},
    {"stamp type 3", StampType3, &typeid(CImageBoxObj), 35},
    {"clip",
     [] {
         return Placed(std::make_unique<CImageBoxObj>(ClipProperties(), STAMP_CLIP), 4, 4, 40, 40);
     },
     &typeid(CImageBoxObj), 39},
};

// Saves, loads and saves again for each kind. Class, code, style and geometry are checked on the
// loaded object, and the second file then has to equal the first.
TEST(ObjectFiles, EveryKindComesBackAsItsClassAndResavesIdentically)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CObj> original = c.make();
        // Checks the table against the constructor first, so a wrong code is not mistaken for a
        // loading error.
        ASSERT_EQ(original->ObjectType, c.objectType);
        const QString first = testsupport::TempPath(QStringLiteral("first.qvb"));
        const QString second = testsupport::TempPath(QStringLiteral("second.qvb"));
        ASSERT_TRUE(SaveObjectToFile(*original, first));
        EXPECT_TRUE(IsRegistryClass());

        const std::unique_ptr<CObj> loaded = LoadObjectFromFile(first);
        EXPECT_TRUE(IsRegistryClass());
        ASSERT_NE(loaded, nullptr);
        // Compares the exact dynamic type. A dynamic_cast would also accept a derived class, which
        // matters where two classes share one code.
        EXPECT_EQ(typeid(*loaded), *c.type);
        EXPECT_EQ(loaded->ObjectType, c.objectType);
        EXPECT_EQ(loaded->HasStyle(), original->HasStyle());
        EXPECT_EQ(GeometryOf(*loaded), GeometryOf(*original));

        ASSERT_TRUE(SaveObjectToFile(*loaded, second));
        // Byte equality covers every stored value, including those that GeometryOf does not
        // compare. A value that is never written cannot show up here, as it is absent from both
        // files.
        EXPECT_EQ(ReadAll(second), ReadAll(first));
    }
}

// Covers the subtype fields that the class alone does not reveal: one polygon class and one image
// class each stand for several table entries.
TEST(ObjectFiles, PolygonKindsAndStampTypesAreReadBackFromTheKey)
{
    for (const KindCase& c : kKinds) {
        const std::unique_ptr<CObj> original = c.make();
        const QString path = testsupport::TempPath(QStringLiteral("kind.qvb"));
        ASSERT_TRUE(SaveObjectToFile(*original, path));
        const std::unique_ptr<CObj> loaded = LoadObjectFromFile(path);
        ASSERT_NE(loaded, nullptr) << c.name;
        // The casts pick the checks that apply; for the other kinds it is enough that the object
        // loads.
        if (auto* polygon = dynamic_cast<CPolygonObj*>(original.get())) {
            // The reference cast throws if the loaded object has another class, which also fails
            // the test.
            EXPECT_EQ(dynamic_cast<CPolygonObj&>(*loaded).PolygonType, polygon->PolygonType)
                << c.name;
        }
        if (auto* image = dynamic_cast<CImageBoxObj*>(original.get())) {
            auto& back = dynamic_cast<CImageBoxObj&>(*loaded);
            EXPECT_EQ(back.StampType, image->StampType) << c.name;
            // Only the presence of each property set is compared here, not its contents.
            EXPECT_EQ(back.GetStampProperties() != nullptr, image->GetStampProperties() != nullptr)
                << c.name;
            EXPECT_EQ(back.GetClipProperties() != nullptr, image->GetClipProperties() != nullptr)
                << c.name;
        }
    }
}

// A saved box whose "ObjectType" line is replaced (or removed) in the file text.
QString BoxFileWithType(const QByteArray& typeLine)
{
    const QString path = testsupport::TempPath(QStringLiteral("patched.qvb"));
    CBoxObj box{ObjStyle()};
    box.SetBottomRight(30, 30);
    EXPECT_TRUE(SaveObjectToFile(box, path));
    QByteArray text = ReadAll(path);
    // Must match the writer's output exactly, with the quotes around the number and the CRLF line
    // end.
    const QByteArray stored = "<ObjectType>\"24\"</ObjectType>\r\n";
    // Without a match the replacement would change nothing and the file would still load as a box.
    // EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(text.contains(stored));
    text.replace(stored, typeLine);
    WriteAll(path, text);
    return path;
}

// Changes only the type code in a file that is otherwise valid, so a null result can be put down
// to the code.
TEST(ObjectFiles, CodesWithoutAClassGiveNoObject)
{
    // The untouched key loads, so a null below is the factory's refusal.
    ASSERT_NE(LoadObjectFromFile(BoxFileWithType("<ObjectType>\"24\"</ObjectType>\r\n")), nullptr);

    // 27, 34 and 36 to 38 are the gaps between the codes of kKinds; the rest lie outside its range
    // of 16 to 39, including zero and a negative number.
    for (int code : {27, 34, 36, 37, 38, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 40, -1}) {
        const QByteArray line = "<ObjectType>\"" + QByteArray::number(code) + "\"</ObjectType>\r\n";
        EXPECT_EQ(LoadObjectFromFile(BoxFileWithType(line)), nullptr) << code;
        EXPECT_TRUE(IsRegistryClass());
    }
    // An empty replacement takes the whole line out, so the value is missing rather than wrong.
    EXPECT_EQ(LoadObjectFromFile(BoxFileWithType("")), nullptr) << "no ObjectType";
    EXPECT_EQ(CreateObjectFromKey(QStringLiteral("Software\\Nowhere")), nullptr) << "no key";
}

// No settings-file class is set here, so Save and CreateObjectFromKey both use the registry
// through the same wrapper. This shows that the factory does not depend on the file format.
TEST(ObjectFiles, FactoryWorksOnTheRegistryToo)
{
    CEllipseObj ellipse{ObjStyle()};
    ellipse.SetTopLeft(3, 4);
    ellipse.SetBottomRight(30, 40);
    const QString key = QStringLiteral("Software\\Quorvex\\Test\\Ellipse");
    ASSERT_TRUE(ellipse.Save(key));
    const std::unique_ptr<CObj> back = CreateObjectFromKey(key);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(typeid(*back), typeid(CEllipseObj));
    EXPECT_EQ(GeometryOf(*back), (Geometry{{3, 4}, {30, 40}}));
}

// Both classes are saved with code 31, so "ObjectType" alone cannot tell them apart. The star must
// return as CExtendedCircleObj, and the plain circle as exactly CCircleObj.
TEST(ObjectFiles, StarsKeepTheirControlPointAndCirclesStayCircles)
{
    CExtendedCircleObj star{ObjStyle()};
    star.SetTopLeft(0, 0);
    star.SetBottomRight(40, 20);
    star.ControlPointX = 150;
    star.ControlPointY = 50;
    const QString path = testsupport::TempPath(QStringLiteral("star.qvb"));
    ASSERT_TRUE(SaveObjectToFile(star, path));
    const auto back = LoadObjectFromFile(path);
    ASSERT_NE(back, nullptr);
    auto* loaded = dynamic_cast<CExtendedCircleObj*>(back.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ControlPointX, 150);
    EXPECT_EQ(loaded->ControlPointY, 50);
    // The box is 40 by 20, so its half sizes are 20 and 10. The expected handle is 150 percent of
    // 20, which is 30, and 50 percent of 10, which is 5.
    EXPECT_EQ(loaded->GetHandlePos(2).x, 30);
    EXPECT_EQ(loaded->GetHandlePos(2).y, 5);

    CCircleObj circle{ObjStyle()};
    circle.SetBottomRight(10, 10);
    // Reuses the star's path, so the next check also shows that no control point remains from the
    // earlier save.
    ASSERT_TRUE(SaveObjectToFile(circle, path));
    EXPECT_FALSE(ReadAll(path).contains("ControlPoint"));
    const auto plain = LoadObjectFromFile(path);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(CCircleObj));
}

TEST(ObjectFiles, TransformSurvivesExactlyAndOldKeysLoadUntransformed)
{
    CBoxObj box{ObjStyle()};
    box.SetBottomRight(100, 50);
    box.Transform.Rotate(90.0f);
    // The offsets have fractions, so storing the elements as whole numbers would lose part of
    // them.
    box.Transform.Translate(3.5f, -2.25f);
    REAL saved[6];
    box.Transform.GetElements(saved);
    const QString path = testsupport::TempPath(QStringLiteral("turned.qvb"));
    ASSERT_TRUE(SaveObjectToFile(box, path));

    auto back = LoadObjectFromFile(path);
    ASSERT_NE(back, nullptr);
    REAL loaded[6];
    back->Transform.GetElements(loaded);
    // Compared with plain equality and no tolerance: the stored form must give back the same
    // floating-point values.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(loaded[i], saved[i]) << "element " << i;

    // A key written without the exact transform keeps the identity, not the truncated elements.
    QByteArray text = ReadAll(path);
    const int start = text.indexOf("<Matrix>");
    ASSERT_GE(start, 0);
    // Cuts from the tag through the end of its line. The added 1 includes the newline, so no blank
    // line is left in the key.
    text.remove(start, text.indexOf('\n', start) + 1 - start);
    WriteAll(path, text);
    back = LoadObjectFromFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Transform.IsIdentity());
}

// An empty list is a valid object and not a failed load. Two points give (0, 0) and (10, 5).
TEST(ObjectFiles, PointListsOfAnyLengthLoad)
{
    for (int count : {0, 1, 2}) {
        CPolygonObj polyline(PenObjStyle(), 1);
        for (int i = 0; i < count; ++i)
            polyline.AddPoint(i * 10, i * 5);
        const QString path = testsupport::TempPath(QStringLiteral("short.qvb"));
        ASSERT_TRUE(SaveObjectToFile(polyline, path));
        const auto back = LoadObjectFromFile(path);
        ASSERT_NE(back, nullptr) << count;
        EXPECT_EQ(GeometryOf(*back), GeometryOf(polyline));
    }
}

// The first half checks that all records return unchanged; the second removes a single value and
// expects the whole object to be refused.
TEST(ObjectFiles, CalloutsNeedAllEightRecords)
{
    CRoundRectCalloutObj callout{ObjStyle()};
    callout.SetBottomRight(100, 60);
    callout.Radius = 9;
    // A full record in the middle of the array and one changed field in the first entry, so
    // records loaded in the wrong order or left at their defaults would differ.
    callout.Callouts[5] = CalloutRecord{0, -12, 33, 20, 80};
    callout.Callouts[0].CalloutY = -40;
    const QString path = testsupport::TempPath(QStringLiteral("callout.qvb"));
    ASSERT_TRUE(SaveObjectToFile(callout, path));

    const auto back = LoadObjectFromFile(path);
    ASSERT_NE(back, nullptr);
    const auto& loaded = dynamic_cast<CRoundRectCalloutObj&>(*back);
    EXPECT_EQ(loaded.Radius, 9);
    EXPECT_EQ(loaded.Callouts, callout.Callouts);

    QByteArray text = ReadAll(path);
    const int start = text.indexOf("<Callout5Y>");
    const QByteArray close = "</Callout5Y>\r\n";
    const int end = text.indexOf(close, start);
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    // Removes one value of record 5, from its opening tag through the line end. The other seven
    // records stay complete, yet the load must return null and not a partly filled callout.
    text.remove(start, end + close.size() - start);
    WriteAll(path, text);
    EXPECT_EQ(LoadObjectFromFile(path), nullptr);
}

TEST(ObjectFiles, TextTravelsInsideTextProperties)
{
    ObjTextStyle style;
    style.Text = QStringLiteral("Meeting at 10, room 4");
    CTextObj text(style);
    text.SetBottomRight(300, 40);
    const QString path = testsupport::TempPath(QStringLiteral("text.qvb"));
    ASSERT_TRUE(SaveObjectToFile(text, path));

    const QByteArray file = ReadAll(path);
    const int props = file.indexOf("<TextProperties>");
    const int value = file.indexOf("\"Meeting at 10, room 4\"");
    ASSERT_GE(props, 0);
    // Together with the next check this places the text between the opening and closing tags. A
    // tag or text that was not found gives -1 and fails one of the checks.
    EXPECT_GT(value, props);
    EXPECT_LT(value, file.indexOf("</TextProperties>"));

    const auto back = LoadObjectFromFile(path);
    ASSERT_NE(back, nullptr);
    const auto& loaded = dynamic_cast<CTextObj&>(*back);
    ASSERT_NE(loaded.GetTextStyle(), nullptr);
    EXPECT_EQ(loaded.GetTextStyle()->Text, style.Text);
}

// Fills both trees with foreign keys before saving a plain box. Saving has to clear them first, or
// the leftovers would end up in the object file.
TEST(ObjectFiles, SavingStartsFromEmptyTrees)
{
    CBoxCalloutObj callout{ObjStyle()};
    callout.SetBottomRight(50, 50);
    const QString path = testsupport::TempPath(QStringLiteral("box.qvb"));
    ASSERT_TRUE(SaveObjectToFile(callout, path));

    // Leftovers of an earlier settings file in both trees, and a box saved after the callout.
    CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
    // The flag selects the tree, current user or administrator, so each one gets a stale key.
    for (BOOL admin : {FALSE, TRUE}) {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(admin, FALSE);
        ASSERT_TRUE(reg.CreateKey(QStringLiteral("Leftover")));
        ASSERT_TRUE(reg.WriteInt(QStringLiteral("Stale"), 1));
    }
    // Back to the registry class before the save; what was written to the trees stays in them,
    // which is what the test relies on.
    CBCGPRegistrySP::SetRuntimeClass(nullptr);

    CBoxObj box{ObjStyle()};
    box.SetBottomRight(50, 50);
    ASSERT_TRUE(SaveObjectToFile(box, path));
    const QByteArray text = ReadAll(path);
    EXPECT_FALSE(text.contains("Leftover"));
    EXPECT_FALSE(text.contains("Callout"));
    // Object has to be the first key of the current user tree, with nothing written ahead of it.
    EXPECT_TRUE(text.startsWith("<CURRENT_USER>\r\n<Object>\r\n"));
}

// Goes through failures at each stage: no file, text that does not parse, a tree cut short, an
// object that cannot be saved and a folder that does not exist. The registry class must be
// restored after each of them.
TEST(ObjectFiles, FileFailuresReportAndRestoreTheRegistryClass)
{
    const QString broken = testsupport::TempPath(QStringLiteral("broken.qvb"));
    WriteAll(broken, "this is not a key tree");
    const QString truncated = testsupport::TempPath(QStringLiteral("truncated.qvb"));
    CBoxObj box{ObjStyle()};
    ASSERT_TRUE(SaveObjectToFile(box, truncated));
    WriteAll(truncated, ReadAll(truncated).left(60));

    for (const QString& path :
         {testsupport::TempPath(QStringLiteral("missing.qvb")), broken, truncated}) {
        EXPECT_EQ(LoadObjectFromFile(path), nullptr) << path.toStdString();
        EXPECT_TRUE(IsRegistryClass());
    }

    CLineObj unstyled; // a line without a pen cannot be saved
    const QString target = testsupport::TempPath(QStringLiteral("line.qvb"));
    EXPECT_FALSE(SaveObjectToFile(unstyled, target));
    EXPECT_TRUE(IsRegistryClass());
    // The object is refused before the file is created, so a failed save leaves no empty file
    // behind.
    EXPECT_FALSE(QFile::exists(target));

    // This box was saved without trouble above, so the failure here comes from the missing folder.
    const QString noFolder = testsupport::TempPath(QStringLiteral("x")) + "/none/obj.qvb";
    EXPECT_FALSE(SaveObjectToFile(box, noFolder));
    EXPECT_TRUE(IsRegistryClass());
}

// Saving must put back the class that was set before the call, not simply reset it to null.
TEST(ObjectFiles, ACallerOnTheSettingsFileClassKeepsIt)
{
    CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
    CBoxObj box{ObjStyle()};
    // EXPECT rather than ASSERT, so the reset at the end runs even on failure; the class would
    // otherwise stay set for later tests on this thread.
    EXPECT_TRUE(SaveObjectToFile(box, testsupport::TempPath(QStringLiteral("nested.qvb"))));
    EXPECT_EQ(CBCGPRegistrySP::GetRuntimeClass(), CBCGPXMLSettings::GetThisClass());
    CBCGPRegistrySP::SetRuntimeClass(nullptr);
}

// --- buffers ------------------------------------------------------------------------------------

TEST(ObjectBuffers, RoundTripsOfSeveralKinds)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CObj> original = c.make();
        std::vector<BYTE> first;
        ASSERT_TRUE(SaveObjectToBuffer(*original, first));
        EXPECT_TRUE(IsRegistryClass());
        ASSERT_GT(first.size(), 4u);
        // The record starts with its text length in four bytes, lowest byte first. A length of 300
        // is stored as 44, 1, 0, 0 and read back as 44 + 1 * 256. The length does not count these
        // four bytes, hence n + 4 below.
        const size_t n = size_t(first[0]) | size_t(first[1]) << 8 | size_t(first[2]) << 16 |
                         size_t(first[3]) << 24;
        ASSERT_EQ(n + 4, first.size());
        // Buffers end their lines with a plain newline, whereas the files use CRLF.
        EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(first.data()) + 4, qsizetype(n))
                        .startsWith("<CURRENT_USER>\n<Object>\n"));

        // Bytes after the record belong to the caller (the layer data that follows).
        std::vector<BYTE> withTail = first;
        withTail.insert(withTail.end(), {0xDE, 0xAD, 0xBE, 0xEF});
        size_t used = 0;
        const std::unique_ptr<CObj> loaded =
            LoadObjectFromBuffer(withTail.data(), withTail.size(), used);
        EXPECT_TRUE(IsRegistryClass());
        ASSERT_NE(loaded, nullptr);
        // The reported size includes the length field and stops before the added tail, so a caller
        // can go on reading at that offset.
        EXPECT_EQ(used, first.size());
        EXPECT_EQ(typeid(*loaded), *c.type);

        std::vector<BYTE> second;
        ASSERT_TRUE(SaveObjectToBuffer(*loaded, second));
        EXPECT_EQ(second, first);
    }
}

// Builds a record whose length field is given separately from the text, so a case can declare a
// length that does not match. The low byte comes first: 21 becomes 21, 0, 0, 0.
std::vector<BYTE> Record(const QByteArray& text, size_t declared)
{
    std::vector<BYTE> out(4 + size_t(text.size()));
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = BYTE(declared >> (8 * i));
    // With no text the vector holds just the length field, and there is nothing to copy behind it.
    if (!text.isEmpty())
        std::memcpy(out.data() + 4, text.constData(), size_t(text.size()));
    return out;
}

TEST(ObjectBuffers, DamagedBuffersGiveNothing)
{
    CBoxObj box{ObjStyle()};
    box.SetBottomRight(20, 20);
    std::vector<BYTE> good;
    ASSERT_TRUE(SaveObjectToBuffer(box, good));
    const QByteArray text(reinterpret_cast<const char*>(good.data()) + 4,
                          qsizetype(good.size() - 4));

    struct Case
    {
        const char* name;
        std::vector<BYTE> data;
        // The size passed to the loader. It can be smaller than data, which makes a buffer look
        // cut off.
        size_t nBytes;
    };
    // The first three fail on size: the declared length reaches beyond nBytes, or the length field
    // itself does not fit. In the last three the sizes agree, 4 + 21 = 25, 4 + 0 = 4 and 4 + 48 =
    // 52, so the loader has to refuse them for their content.
    const Case cases[] = {
        {"length one past the end", good, good.size() - 1},
        {"length far past the end", Record(text, 0xFFFFFFF0u), good.size()},
        {"shorter than the length field", good, 3},
        {"unparsable text", Record("<CURRENT_USER> no end", 21), 25},
        {"empty record", Record("", 0), 4},
        {"tree without an object",
         Record("<CURRENT_USER>\n<Other>\n</Other>\n</CURRENT_USER>\n", 48), 52},
    };
    for (const Case& c : cases) {
        // Starts at a value that shows whether it was set: in the cases of 3, 4, 25 and 52 bytes,
        // a 99 left in place would fail the upper limit below.
        size_t used = 99;
        EXPECT_EQ(LoadObjectFromBuffer(c.data.data(), c.nBytes, used), nullptr) << c.name;
        EXPECT_TRUE(IsRegistryClass()) << c.name;
        EXPECT_LE(used, c.nBytes) << c.name;
    }
    size_t used = 99;
    // A null pointer is refused whatever size is given, and the used count is set to zero.
    EXPECT_EQ(LoadObjectFromBuffer(nullptr, 100, used), nullptr);
    EXPECT_EQ(used, 0u);

    CLineObj unstyled;
    std::vector<BYTE> out{1, 2, 3};
    EXPECT_FALSE(SaveObjectToBuffer(unstyled, out));
    EXPECT_TRUE(IsRegistryClass());
    // A failed save leaves the caller's vector as it was, neither cleared nor partly filled.
    EXPECT_EQ(out, (std::vector<BYTE>{1, 2, 3}));
}

// --- thumbnails of object files ----------------------------------------------------------------

TEST(ObjectFileThumbnails, TheObjectIsFittedIntoThePictureOnWhite)
{
    ObjStyle red;
    // Opaque red, which stands out clearly from the white background at the tested pixels.
    red.m_brush = std::make_unique<SolidBrush>(Color(0xFFFF0000));
    red.UsePen = 0;
    struct Case
    {
        int width, height;     // of the box
        POINT inside, outside; // thumbnail pixels of 80 x 60
    };
    // The outside pixel is chosen to expose wrong scaling. Enlarged to 80 x 40, the small box
    // would cover rows 10 to 50 and turn (40, 15) red. For the large one the scale is the smaller
    // of 80 / 200 and 60 / 100, so 0.4 gives 80 x 40, with (60 - 40) / 2 = 10 rows of white above
    // it.
    const Case cases[] = {
        {40, 20, {40, 30}, {40, 15}},  // never enlarged: centred at (20, 20)-(60, 40)
        {200, 100, {40, 30}, {40, 5}}, // fitted: 80 x 40 at (0, 10)
    };
    const QString path = testsupport::TempPath(QStringLiteral("thumb.qvb"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CBoxObj box(red);
        box.SetTopLeft(500, 700); // the place on the canvas does not matter
        box.SetBottomRight(500 + c.width, 700 + c.height);
        ASSERT_TRUE(SaveObjectToFile(box, path));
        const std::unique_ptr<FCObjImage> thumb = CreateObjectFileThumbnail(path, 80, 60);
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->Width(), 80);
        EXPECT_EQ(thumb->Height(), 60);
        // The mask drops the alpha byte, so only the colour is compared.
        EXPECT_EQ(thumb->GetPixelData(c.inside.x, c.inside.y) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(thumb->GetPixelData(c.outside.x, c.outside.y) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(thumb->GetPixelData(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    }
    // A missing file gives no picture at all, not a blank white one, and the registry class is
    // restored on this path too.
    EXPECT_EQ(CreateObjectFileThumbnail(testsupport::TempPath(QStringLiteral("none.qvb")), 80, 60),
              nullptr);
    EXPECT_TRUE(IsRegistryClass());
}

} // namespace
