/*
 * Exercises a settings store that keeps registry-like keys and values in two in-memory trees, tree
 * 0 for the user and tree 1 for the machine, and saves them as tagged text. Most tests write
 * through registry objects made by CBCGPRegistrySP, save a tree to a file or buffer, clear the
 * trees, load the text again and compare values or the whole tree's text. The selected store class
 * and the trees belong to the calling thread, so a test must select the class before it creates
 * objects and must reset it afterwards. The remaining tests cover malformed input, failed saves
 * and two threads loading at once.
 */
#include "platform/base/Ask.h"
#include "settings/CBCGPXMLSettings.h"

#include "platform/registry/RegistryDatabase.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <latch>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An archived object with its own serialisation.
class TestShape : public CObject
{
    DECLARE_QV_DYNCREATE(TestShape)

public:
    int32_t width = 0;
    QString label;

    void Serialize(CArchive& ar) override
    {
        // Both branches must handle the fields in the same order, because the archive holds only
        // the values and nothing that names them.
        if (ar.IsStoring())
            ar << width << label;
        else
            ar >> width >> label;
    }
};

IMPLEMENT_QV_DYNCREATE(TestShape, 1)

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that can't be opened reads as empty, so a comparison with expected text fails without
    // a separate check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes go out without text translation, so a test decides its own line ends. A failed ASSERT
// leaves only this helper; the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The user tree's text as the buffer form holds it.
QByteArray userTreeText()
{
    // The first call passes no buffer: it fails but leaves the needed size in the last argument.
    // The second call then fills a buffer of exactly that size.
    DWORD size = 0;
    SaveSettingsTreeToBuffer(0, nullptr, 0, size);
    QByteArray buffer(qsizetype(size), '\0');
    if (!SaveSettingsTreeToBuffer(0, reinterpret_cast<BYTE*>(buffer.data()), size, size))
        return {};
    // The first four bytes hold the length of the text, not text.
    return buffer.mid(4);
}

// Switches this thread's store to the settings-file class with a fresh tree, and back.
class XmlSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass()));
        // Constructing one object is enough; it is not used further.
        CBCGPXMLSettings names; // names the roots
        ClearSettingsTrees();
        // Clearing drops the children but keeps the root's name. Without this line a test that
        // loaded a file with another root would pass that name on to the next test.
        GetSettingsTreeRoot(0).SetName("CURRENT_USER");
    }
    void TearDown() override
    {
        // A null class brings back the default, where registry objects reach the registry itself.
        CBCGPRegistrySP::SetRuntimeClass(nullptr);
        // Answerers set by the tests capture local variables by reference, so none may stay
        // installed after its test has ended.
        SetPromptAnswerer({});
    }
};

// A key is an element with its children on lines of their own, and a value is one line with its
// text in quotes. Line feeds alone match the buffer form; the file form has CRLF.
const char kExampleText[] = "<CURRENT_USER>\n"
                            "<Profile>\n"
                            "<Mode>\"1\"</Mode>\n"
                            "<Input>\n"
                            "<Type>\"3\"</Type>\n"
                            "</Input>\n"
                            "</Profile>\n"
                            "</CURRENT_USER>\n";

// CreateKey also makes the new key current, so Mode lands in Profile and Type in Profile\Input.
// The result must stay equal to kExampleText.
void writeExampleProfile()
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey("Profile"));
    ASSERT_TRUE(reg.Write("Mode", 1));
    ASSERT_TRUE(reg.CreateKey("Profile\\Input"));
    ASSERT_TRUE(reg.Write("Type", DWORD(3)));
}

} // namespace

TEST_F(XmlSettings, ExampleProfileIsWrittenAsEightCrlfLinesAndAnLfBuffer)
{
    writeExampleProfile();
    const QString path = testsupport::TempPath("example.qvp");
    ASSERT_TRUE(SaveSettingsTreeToFile(0, path));
    EXPECT_EQ(readFile(path), QByteArray(kExampleText).replace("\n", "\r\n"));

    const QByteArray text(kExampleText);
    DWORD size = 0;
    EXPECT_FALSE(SaveSettingsTreeToBuffer(0, nullptr, 0, size));
    // The example text is 103 bytes long, so the buffer form needs 107.
    ASSERT_EQ(size, DWORD(text.size() + 4));
    // Filled with zeros so that the refused call below can be shown to have written nothing.
    QByteArray buffer(qsizetype(size), '\0');
    // A buffer one byte short is refused and left alone.
    EXPECT_FALSE(
        SaveSettingsTreeToBuffer(0, reinterpret_cast<BYTE*>(buffer.data()), size - 1, size));
    EXPECT_EQ(buffer, QByteArray(qsizetype(size), '\0'));
    ASSERT_TRUE(SaveSettingsTreeToBuffer(0, reinterpret_cast<BYTE*>(buffer.data()), size, size));
    const DWORD n = DWORD(text.size());
    // The header counts the text alone: 103, not 107, as a 32-bit number in the machine's byte
    // order.
    EXPECT_EQ(buffer.left(4), QByteArray::fromRawData(reinterpret_cast<const char*>(&n), 4));
    EXPECT_EQ(buffer.mid(4), text);

    // Both forms read back into the same tree, and the registry objects find the values.
    ClearSettingsTrees();
    DWORD used = 0;
    ASSERT_TRUE(LoadSettingsTreeFromBuffer(0, reinterpret_cast<const BYTE*>(buffer.constData()),
                                           DWORD(buffer.size()), used));
    // The count of consumed bytes includes the four of the header.
    EXPECT_EQ(used, size);
    EXPECT_EQ(userTreeText(), text);
    // Cleared again so that the file load has to rebuild the tree by itself and can't pass on what
    // the buffer load left.
    ClearSettingsTrees();
    ASSERT_TRUE(LoadSettingsTreeFromFile(0, path));
    EXPECT_EQ(userTreeText(), text);

    CBCGPRegistrySP sp;
    // The first argument chooses the machine tree, the second makes the object read-only.
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    ASSERT_TRUE(reg.Open("Profile\\Input"));
    int type = 0;
    EXPECT_TRUE(reg.Read("Type", type));
    EXPECT_EQ(type, 3);
}

TEST_F(XmlSettings, BufferRecordLongerThanItsBufferIsRefused)
{
    writeExampleProfile();
    DWORD size = 0;
    SaveSettingsTreeToBuffer(0, nullptr, 0, size);
    std::vector<BYTE> buffer(size);
    ASSERT_TRUE(SaveSettingsTreeToBuffer(0, buffer.data(), size, size));
    ClearSettingsTrees();
    DWORD used = 0;
    // The header still announces 103 bytes of text while only 102 follow it. The next call passes
    // 3 bytes, too few even for the header.
    EXPECT_FALSE(LoadSettingsTreeFromBuffer(0, buffer.data(), size - 1, used));
    EXPECT_FALSE(LoadSettingsTreeFromBuffer(0, buffer.data(), 3, used));
    EXPECT_TRUE(GetSettingsTreeRoot(0).Children().empty());
}

TEST_F(XmlSettings, EmptyTreeIsTwoLinesAndSiblingKeysShareTheirParent)
{
    const QString path = testsupport::TempPath("empty.qvp");
    ASSERT_TRUE(SaveSettingsTreeToFile(0, path));
    EXPECT_EQ(readFile(path), "<CURRENT_USER>\r\n</CURRENT_USER>\r\n");

    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey("A\\B"));
    ASSERT_TRUE(reg.Write("x", 1));
    // Key paths start at the root, not at the current key. Although A\B is current here, C becomes
    // a sibling of B, and the text below shows a single A holding both.
    ASSERT_TRUE(reg.CreateKey("A\\C"));
    ASSERT_TRUE(reg.CreateKey("A\\Empty"));
    // A key without children is written as a value with empty text.
    EXPECT_EQ(userTreeText(), "<CURRENT_USER>\n<A>\n<B>\n<x>\"1\"</x>\n</B>\n<C>\"\"</C>\n"
                              "<Empty>\"\"</Empty>\n</A>\n</CURRENT_USER>\n");
}

// Profile gets a value Start and a subkey Start, which become two elements with the same tag. Only
// their content tells them apart: quoted text for the value, child elements for the key. Neither
// may replace the other, whichever was written first.
TEST_F(XmlSettings, ValueAndKeyOfTheSameNameBothSurviveAFileInEitherOrder)
{
    struct Case
    {
        bool valueFirst;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        ClearSettingsTrees();
        {
            CBCGPRegistrySP sp;
            CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
            if (c.valueFirst) {
                ASSERT_TRUE(reg.CreateKey("Profile"));
                ASSERT_TRUE(reg.Write("Start", 1));
            }
            // A second object has a current key of its own, so opening Profile\Start here does not
            // move the first object away from Profile.
            CBCGPRegistrySP sub;
            CBCGPRegistry& start = sub.Create(FALSE, FALSE);
            ASSERT_TRUE(start.CreateKey("Profile\\Start"));
            ASSERT_TRUE(start.Write("Enable", 7));
            if (!c.valueFirst) {
                ASSERT_TRUE(reg.CreateKey("Profile"));
                ASSERT_TRUE(reg.Write("Start", 1));
            }
        }
        const QString path = testsupport::TempPath("same-name.qvp");
        ASSERT_TRUE(SaveSettingsTreeToFile(0, path));
        ClearSettingsTrees();
        ASSERT_TRUE(LoadSettingsTreeFromFile(0, path));

        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        int value = 0, enable = 0;
        // The streamed flag shows in a failure message which of the two orders was running.
        ASSERT_TRUE(reg.Open("Profile")) << c.valueFirst;
        EXPECT_TRUE(reg.Read("Start", value)) << c.valueFirst;
        EXPECT_EQ(value, 1) << c.valueFirst;
        ASSERT_TRUE(reg.Open("Profile\\Start")) << c.valueFirst;
        EXPECT_TRUE(reg.Read("Enable", enable)) << c.valueFirst;
        EXPECT_EQ(enable, 7) << c.valueFirst;
    }
}

TEST_F(XmlSettings, FileWrittenWithLineFeedsOnlyLoads)
{
    const QString path = testsupport::TempPath("lf.qvp");
    writeFile(path, kExampleText);
    ASSERT_TRUE(LoadSettingsTreeFromFile(0, path));
    EXPECT_EQ(userTreeText(), kExampleText);
}

namespace {

struct ParseCase
{
    const char* what;
    const char* file;
    bool loads;
    const char* tree; // the user tree's text afterwards
};

// Failed loads differ in what they leave behind. Text before the root fails before the root is
// renamed, so CURRENT_USER stays; an unclosed R has already renamed the root but adds no children.
// With bare text in B, the value A parsed before it is kept, while B and the C after it are
// missing. Line ends are not content, so a value split as a and b over two lines loads as "ab".
// Values are not escaped, so a closing tag inside one ends it early.
const ParseCase kParseCases[] = {
    {"renamed root", "<Other>\r\n<K>\r\n<V>\"x\"</V>\r\n</K>\r\n</Other>\r\n", true,
     "<Other>\n<K>\n<V>\"x\"</V>\n</K>\n</Other>\n"},
    {"trailing text ignored", "<CURRENT_USER>\n<V>\"1\"</V>\n</CURRENT_USER>\nrest<W>\"2\"</W>",
     true, "<CURRENT_USER>\n<V>\"1\"</V>\n</CURRENT_USER>\n"},
    {"leading text fails", "junk\n<CURRENT_USER>\n<V>\"1\"</V>\n</CURRENT_USER>\n", false,
     "<CURRENT_USER>\n</CURRENT_USER>\n"},
    {"nested element of the same name",
     "<R>\n<A>\n<A>\n<B>\"1\"</B>\n</A>\n<C>\"2\"</C>\n</A>\n</R>\n", true,
     "<R>\n<A>\n<A>\n<B>\"1\"</B>\n</A>\n<C>\"2\"</C>\n</A>\n</R>\n"},
    {"lines joined without their ends", "<R><K>\n<V>\"a\nb\"</V></K></R>", true,
     "<R>\n<K>\n<V>\"ab\"</V>\n</K>\n</R>\n"},
    {"unclosed root fails", "<R>\n<V>\"1\"</V>\n", false, "<R>\n</R>\n"},
    {"bare text content fails and keeps what was parsed",
     "<R>\n<A>\"1\"</A>\n<B>oops</B>\n<C>\"3\"</C>\n</R>\n", false, "<R>\n<A>\"1\"</A>\n</R>\n"},
    {"empty element", "<R></R>", true, "<R>\n</R>\n"},
    {"other angle brackets, quotes and backslashes in values",
     "<R><V>\"<b> \"q\" C:\\x\\\"</V></R>", true, "<R>\n<V>\"<b> \"q\" C:\\x\\\"</V>\n</R>\n"},
    {"value holding its own closing tag breaks the structure", "<R><V>\"a</V>b\"</V></R>", false,
     "<R>\n<V>\"\"</V>\n</R>\n"},
};

} // namespace

TEST_F(XmlSettings, ParserCases)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.what);
        ClearSettingsTrees();
        // A case may rename the root, and clearing keeps that name, so each case must set it
        // again. The leading text case relies on it.
        GetSettingsTreeRoot(0).SetName("CURRENT_USER");
        const QString path = testsupport::TempPath("parse.qvp");
        writeFile(path, c.file);
        EXPECT_EQ(LoadSettingsTreeFromFile(0, path), BOOL(c.loads));
        EXPECT_EQ(userTreeText(), c.tree);
    }
}

TEST_F(XmlSettings, RenamedRootIsWrittenByTheNextSave)
{
    const QString path = testsupport::TempPath("other.qvp");
    writeFile(path, "<Other>\n<V>\"1\"</V>\n</Other>\n");
    ASSERT_TRUE(LoadSettingsTreeFromFile(0, path));
    // Removes V but not the name Other that the load gave the root, so the save below writes an
    // empty Other element.
    ClearSettingsTrees();
    ASSERT_TRUE(SaveSettingsTreeToFile(0, path));
    EXPECT_EQ(readFile(path), "<Other>\r\n</Other>\r\n");
}

TEST_F(XmlSettings, MissingFileFailsSilentlyAndKeepsTheTree)
{
    writeExampleProfile();
    bool reported = false;
    // The comma expression records that a prompt was asked for and then still returns an answer.
    SetPromptAnswerer([&](const PromptRequest& r) { return reported = true, SafeAnswer(r); });
    EXPECT_FALSE(LoadSettingsTreeFromFile(0, testsupport::TempPath("none.qvp")));
    // Home is a folder, so this covers a path that exists but can't be read as a file.
    EXPECT_FALSE(LoadSettingsTreeFromFile(0, testsupport::Home()));
    EXPECT_FALSE(reported);
    EXPECT_EQ(userTreeText(), kExampleText);
}

TEST_F(XmlSettings, AbsurdlyDeepNestingIsRefusedInsteadOfExhaustingTheStack)
{
    const QString path = testsupport::TempPath("deep.qvp");
    // The last is 7 MB of nesting (bench/SettingsFileBench.cpp times its refusal).
    for (const int levels : {200, 258, 10000, 1000000}) {
        writeFile(path, QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels));
        // The root counts as a level, so 258 nested elements are the first depth this condition
        // expects to be refused.
        EXPECT_EQ(LoadSettingsTreeFromFile(0, path), BOOL(levels <= 257)) << levels;
    }
}

TEST_F(XmlSettings, EveryValueFormRoundTripsThroughAFile)
{
    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be empty.
    const QByteArray bytes("\x00\x7f\x80\xff\x10", 5);
    const CWordArray words{0, 1, 0xFFFF, 0x1234};
    // 70000 elements are more than a 16-bit count can hold, which forces the longer count form
    // checked below. The cast keeps the low 16 bits of each product.
    CWordArray manyWords(70000);
    for (size_t i = 0; i < manyWords.size(); ++i)
        manyWords[i] = WORD(i * 7);
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(reg.CreateKey("Forms"));
        EXPECT_TRUE(reg.Write("Int", -123456));
        EXPECT_TRUE(reg.Write("Max", DWORD(0xFFFFFFFF)));
        EXPECT_TRUE(reg.Write("Text", QString("Zoë <i> \"quoted\" C:\\dir\\ 100%")));
        EXPECT_TRUE(reg.Write("Bytes", bytes));
        EXPECT_TRUE(reg.Write("Point", POINT{-3, 70000}));
        EXPECT_TRUE(reg.Write("Rect", RECT{1, -2, 300, 400}));
        EXPECT_TRUE(reg.Write("Words", words));
        EXPECT_TRUE(reg.Write("ManyWords", manyWords));
        TestShape shape;
        shape.width = 42;
        shape.label = "star";
        // Written by reference, the object must be read back into an existing TestShape. Written
        // through a CObject pointer, as on the next line, it can be created anew by the reader.
        EXPECT_TRUE(reg.Write("Shape", shape));
        EXPECT_TRUE(reg.Write("ShapeWithClass", static_cast<CObject*>(&shape)));
        // Floating-point values are not kept in settings files.
        EXPECT_FALSE(reg.Write("Real", 0.5));
    }
    const QString path = testsupport::TempPath("forms.qvp");
    ASSERT_TRUE(SaveSettingsTreeToFile(0, path));
    const QByteArray file = readFile(path);
    // Numbers are stored as signed decimal text, so 0xFFFFFFFF appears as -1. Reading it as a
    // DWORD gives the original value back.
    EXPECT_TRUE(file.contains("<Max>\"-1\"</Max>\r\n"));
    EXPECT_TRUE(file.contains("<Bytes>\"007f80ff10\"</Bytes>\r\n"));
    // A point is the class library's array of five 32-bit values: count 5, x, y, 0, 0, 0.
    EXPECT_TRUE(file.contains("<Point>\"0500fdffffff70110100000000000000000000000000\"</Point>"));
    // Four 32-bit values with the low byte first: left 1 is 01000000, top -2 is feffffff, right
    // 300 (0x12C) is 2c010000 and bottom 400 (0x190) is 90010000.
    EXPECT_TRUE(file.contains("<Rect>\"01000000feffffff2c01000090010000\"</Rect>"));
    // A 16-bit count, 0400 for four, comes before the words, each with its low byte first; 0x1234
    // is therefore 3412.
    EXPECT_TRUE(file.contains("<Words>\"040000000100ffff3412\"</Words>"));
    // For the large array the count is ffff followed by a 32-bit count: 70110100 is 0x00011170, or
    // 70000. The words 0, 7 and 14 follow.
    EXPECT_TRUE(file.contains("<ManyWords>\"ffff70110100000007000e00"));

    ClearSettingsTrees();
    ASSERT_TRUE(LoadSettingsTreeFromFile(0, path));
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    ASSERT_TRUE(reg.Open("Forms"));
    int i = 0;
    DWORD d = 0;
    QString text;
    QByteArray readBytes;
    POINT pt{};
    RECT rc{};
    // Filled beforehand so that the comparison shows the read replaces old elements and does not
    // append to them.
    CWordArray readWords{9, 9, 9};
    EXPECT_TRUE(reg.Read("Int", i));
    EXPECT_EQ(i, -123456);
    EXPECT_TRUE(reg.Read("Max", d));
    EXPECT_EQ(d, 0xFFFFFFFFu);
    EXPECT_TRUE(reg.Read("Text", text));
    EXPECT_EQ(text, "Zoë <i> \"quoted\" C:\\dir\\ 100%");
    EXPECT_TRUE(reg.Read("Bytes", readBytes));
    EXPECT_EQ(readBytes, bytes);
    EXPECT_TRUE(reg.Read("Point", pt));
    EXPECT_EQ(pt.x, -3);
    EXPECT_EQ(pt.y, 70000);
    EXPECT_TRUE(reg.Read("Rect", rc));
    EXPECT_EQ(std::vector<LONG>({rc.left, rc.top, rc.right, rc.bottom}),
              std::vector<LONG>({1, -2, 300, 400}));
    EXPECT_TRUE(reg.Read("Words", readWords));
    EXPECT_EQ(readWords, words);
    EXPECT_TRUE(reg.Read("ManyWords", readWords));
    EXPECT_EQ(readWords, manyWords);
    TestShape shape;
    EXPECT_TRUE(reg.Read("Shape", shape));
    EXPECT_EQ(shape.width, 42);
    EXPECT_EQ(shape.label, "star");
    CObject* created = nullptr;
    ASSERT_TRUE(reg.Read("ShapeWithClass", created));
    // The read created the object and the caller must delete it, so it is owned before any later
    // assertion can leave the test.
    std::unique_ptr<CObject> owned(created);
    ASSERT_TRUE(created->IsKindOf(TestShape::GetThisClass()));
    EXPECT_EQ(static_cast<TestShape*>(created)->label, "star");

    double real = 0;
    QStringList list;
    EXPECT_FALSE(reg.Read("Real", real));
    // Listing subkeys and values fails here even though Forms is open and has values.
    EXPECT_FALSE(reg.ReadSubKeys(list));
    EXPECT_FALSE(reg.ReadKeyValues(list));
    // A missing value reads as an empty text and fails.
    text = "before";
    EXPECT_FALSE(reg.Read("Missing", text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(reg.Read("Missing", i));
}

TEST_F(XmlSettings, LossyFormsOfTheFileStay)
{
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(reg.CreateKey("Lossy"));
        EXPECT_TRUE(reg.Write("Crlf", QString("one\r\ntwo")));
        EXPECT_TRUE(reg.Write("Lf", QString("one\ntwo")));
        EXPECT_TRUE(reg.Write("NotANumber", QString("12abc")));
        EXPECT_TRUE(reg.Write("Word", QString("abc")));
    }
    const QString path = testsupport::TempPath("lossy.qvp");
    ASSERT_TRUE(SaveSettingsTreeToFile(0, path));
    // Saving turns each line feed into CRLF, also inside a value, so the CR already in the text is
    // doubled.
    EXPECT_TRUE(readFile(path).contains("<Crlf>\"one\r\r\ntwo\"</Crlf>\r\n"));
    ClearSettingsTrees();
    ASSERT_TRUE(LoadSettingsTreeFromFile(0, path));

    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    ASSERT_TRUE(reg.Open("Lossy"));
    QString text;
    int n = -1;
    EXPECT_TRUE(reg.Read("Crlf", text));
    // Loading drops the line end CRLF and keeps the extra CR. The plain line feed of the next
    // value leaves no trace at all.
    EXPECT_EQ(text, "one\rtwo");
    EXPECT_TRUE(reg.Read("Lf", text));
    EXPECT_EQ(text, "onetwo");
    // A number is read from the leading digits, so "12abc" gives 12. "abc" has none and gives 0,
    // yet the read still succeeds; the return value does not tell a caller that the text was no
    // number.
    EXPECT_TRUE(reg.Read("NotANumber", n));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(reg.Read("Word", n));
    EXPECT_EQ(n, 0);
}

TEST_F(XmlSettings, ByteTextsOfOddLengthFailAndNonHexPairsReadAsZero)
{
    CBCGPRegistrySP sp;
    // The cast is valid because the fixture selected CBCGPXMLSettings as the class that Create
    // makes. It is needed for SetValue, which here puts in raw texts, malformed ones included.
    CBCGPXMLSettings& reg = static_cast<CBCGPXMLSettings&>(sp.Create(FALSE, FALSE));
    ASSERT_TRUE(reg.CreateKey("Hex"));
    ASSERT_TRUE(reg.SetValue("Odd", "abc"));
    ASSERT_TRUE(reg.SetValue("Mixed", "0AzzFf1g"));
    ASSERT_TRUE(reg.SetValue("ShortRect", "0100"));
    QByteArray bytes("unchanged");
    RECT rc{};
    EXPECT_FALSE(reg.Read("Odd", bytes));
    EXPECT_EQ(bytes, "unchanged");
    EXPECT_TRUE(reg.Read("Mixed", bytes));
    // The text is read in pairs: 0A is 10, zz is 0, Ff is 255 and 1g is 0. One bad digit makes its
    // whole pair zero, so 1g does not become 0x10.
    EXPECT_EQ(bytes, QByteArray("\x0a\x00\xff\x00", 4));
    // "0100" holds two bytes, while a rectangle needs sixteen.
    EXPECT_FALSE(reg.Read("ShortRect", rc));
}

TEST_F(XmlSettings, BlanksAreRemovedFromKeyAndValueNames)
{
    CBCGPRegistrySP sp;
    CBCGPXMLSettings& reg = static_cast<CBCGPXMLSettings&>(sp.Create(FALSE, FALSE));
    ASSERT_TRUE(reg.CreateKey("My Profile\\Sub Key "));
    ASSERT_TRUE(reg.Write("Output 1", 5));
    ASSERT_TRUE(reg.Write("Output 2", 6));
    EXPECT_EQ(userTreeText(),
              "<CURRENT_USER>\n<MyProfile>\n<SubKey>\n<Output1>\"5\"</Output1>\n"
              "<Output2>\"6\"</Output2>\n</SubKey>\n</MyProfile>\n</CURRENT_USER>\n");
    // The stored name has no blank, which is why the key is also opened below by its names without
    // blanks.
    EXPECT_EQ(reg.GetValue("Output1"), QString("5"));
    ASSERT_TRUE(reg.Open("MyProfile\\SubKey"));
    // Deleted by the name it was written with.
    EXPECT_TRUE(reg.DeleteValue("Output 1"));
    EXPECT_FALSE(reg.GetValue("Output1"));
    EXPECT_TRUE(reg.DeleteValue("Output2"));
    EXPECT_FALSE(reg.DeleteValue("Output2"));
}

TEST_F(XmlSettings, KeysOpenDeleteAndTheReadOnlyMode)
{
    CBCGPRegistrySP writerSp;
    CBCGPXMLSettings& writer = static_cast<CBCGPXMLSettings&>(writerSp.Create(FALSE, FALSE));
    int n = 0;
    // Nothing can be written or read before a key is created or opened.
    EXPECT_FALSE(writer.Write("v", 1));
    EXPECT_FALSE(writer.Read("v", n));
    ASSERT_TRUE(writer.CreateKey("Top\\Mid\\Leaf"));
    ASSERT_TRUE(writer.Write("v", 1));
    // Both checks answer yes for names that were never created, so they can't be used to find out
    // whether a key or value exists. Open and Read can.
    EXPECT_TRUE(writer.VerifyKey("Anything\\At all"));
    EXPECT_TRUE(writer.VerifyValue("nothing"));

    CBCGPRegistrySP readerSp;
    CBCGPXMLSettings& reader = static_cast<CBCGPXMLSettings&>(readerSp.Create(FALSE, TRUE));
    EXPECT_FALSE(reader.CreateKey("Top\\New"));
    EXPECT_FALSE(reader.Open("Top\\Missing"));
    EXPECT_EQ(reader.GetCurrentKey(), nullptr);
    ASSERT_TRUE(reader.Open("Top\\Mid\\Leaf"));
    EXPECT_EQ(reader.GetPath(), "Top\\Mid\\Leaf");
    EXPECT_TRUE(reader.Read("v", n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(reader.Write("v", 2));
    EXPECT_FALSE(reader.Write("w", QByteArray("x")));
    EXPECT_FALSE(reader.DeleteKey("Top\\Mid"));
    reader.Close();
    EXPECT_TRUE(reader.Read("v", n)); // closing keeps the current key

    // Names compare exactly.
    EXPECT_FALSE(reader.Open("top\\mid"));
    // An empty path is refused and does not stand for the root.
    EXPECT_FALSE(writer.DeleteKey(""));
    EXPECT_FALSE(writer.DeleteKey("Top\\Nothing"));
    // The admin argument, not the object, chooses the tree.
    EXPECT_FALSE(writer.DeleteKey("Top\\Mid", TRUE));
    ASSERT_TRUE(writer.DeleteKey("Top\\Mid"));
    // The writer's current key was Leaf, inside the deleted Mid. The deletion clears it, and
    // writes fail until a key is created or opened again.
    EXPECT_EQ(writer.GetCurrentKey(), nullptr);
    EXPECT_FALSE(writer.Write("v", 3));
    // Top has lost its only child, and a key without children is written like a value with empty
    // text.
    EXPECT_EQ(userTreeText(), "<CURRENT_USER>\n<Top>\"\"</Top>\n</CURRENT_USER>\n");
}

TEST_F(XmlSettings, AdminObjectsUseTheMachineTree)
{
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(TRUE, FALSE);
        ASSERT_TRUE(reg.CreateKey("Machine"));
        ASSERT_TRUE(reg.Write("v", 7));
    }
    const QString path = testsupport::TempPath("machine.qvp");
    // Index 1 is the machine tree. Its values must not show up in the user tree, which is checked
    // below.
    ASSERT_TRUE(SaveSettingsTreeToFile(1, path));
    EXPECT_EQ(readFile(path), "<LOCAL_MACHINE>\r\n<Machine>\r\n<v>\"7\"</v>\r\n</Machine>\r\n"
                              "</LOCAL_MACHINE>\r\n");
    EXPECT_EQ(userTreeText(), "<CURRENT_USER>\n</CURRENT_USER>\n");
    ClearSettingsTrees();
    EXPECT_TRUE(GetSettingsTreeRoot(1).Children().empty());
    EXPECT_EQ(GetSettingsTreeRoot(1).GetName(), "LOCAL_MACHINE");
}

TEST_F(XmlSettings, SaveThatFailsWhileWritingKeepsTheOldFile)
{
    const QString path = testsupport::TempPath("kept.qvp");
    const QByteArray old = "<CURRENT_USER>\r\n<Old>\"1\"</Old>\r\n</CURRENT_USER>\r\n";
    writeFile(path, old);
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(reg.CreateKey("Big"));
        // The text is 64 KB long, far above the 4096-byte limit set below, so the save can't
        // finish.
        ASSERT_TRUE(reg.Write("Blob", QString(64 * 1024, u'x')));
    }
    QStringList reports;
    SetPromptAnswerer([&](const PromptRequest& r) {
        EXPECT_EQ(r.kind, PromptRequest::MessageBox);
        EXPECT_EQ(r.type, MB_OK | MB_ICONERROR);
        reports << r.text;
        return SafeAnswer(r);
    });

    // A file-size limit makes the write itself fail, also for root.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write returns an error instead and the save can handle it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. With the hard limit unchanged, the old value can be restored
    // without special rights.
    rlimit small{4096, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL saved_ok = SaveSettingsTreeToFile(0, path);
    // Restored before anything is checked, as the limit applies to every file this process writes,
    // including redirected test output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(readFile(path), old);
    // The user is told once, not once for each failing step.
    EXPECT_EQ(reports.size(), 1);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"kept.qvp"});
}

TEST_F(XmlSettings, SaveIntoAFolderThatRefusesTheWriteKeepsTheOldFile)
{
    const QString folder = testsupport::Home() + "/locked";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/profile.qvp";
    // Must come before the folder is locked, since the file could not be created afterwards.
    writeFile(path, "old");
    // The file itself could be overwritten in place; only its folder refuses new files.
    ASSERT_EQ(chmod(path.toUtf8().constData(), 0666), 0);
    ASSERT_EQ(chmod(folder.toUtf8().constData(), 0555), 0);
    // The child may run under another user id and must be able to pass through this folder.
    // Otherwise the save would fail for a different reason than the one tested.
    ASSERT_EQ(chmod(testsupport::Home().toUtf8().constData(), 0755), 0);
    writeExampleProfile();

    // Root ignores folder permissions, so the save runs in a child that gives up root.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is changed, the process may no longer change its
        // group. Exit code 2 keeps a failed switch apart from a result of the save.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        // The code is inverted: 0 means that the save reported failure, as it should. _exit ends
        // the child here, so it does not go on to run the remaining tests or the parent's exit
        // handlers.
        _exit(SaveSettingsTreeToFile(0, path) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Unlocked before the assertions, so that a failure does not leave a folder whose contents
    // can't be removed.
    chmod(folder.toUtf8().constData(), 0755);
    // A child killed by a signal has no exit code to compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report its failure";
    EXPECT_EQ(readFile(path), "old");
}

// Uses no fixture, because here the store class must differ between threads. This thread uses the
// settings store only to prepare the two files and then returns to the registry.
TEST(XmlSettingsThreads, TwoThreadsLoadTheirOwnFilesWhileTheRegistryIsUntouched)
{
    constexpr int kValues = 1500;
    const QString paths[2] = {testsupport::TempPath("a.qvp"), testsupport::TempPath("b.qvp")};
    ASSERT_TRUE(CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass()));
    // The second file holds doubled numbers and another name: V5 is 5 in the first and 10 in the
    // second. A loader that saw the other thread's tree would notice.
    for (int f = 0; f < 2; ++f) {
        ClearSettingsTrees();
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(reg.CreateKey("Profile"));
        ASSERT_TRUE(reg.Write("Name", QString(f ? "B" : "A")));
        for (int i = 0; i < kValues; ++i)
            ASSERT_TRUE(reg.Write(QString("V%1").arg(i), i * (f + 1)));
        ASSERT_TRUE(SaveSettingsTreeToFile(0, paths[f]));
    }
    ClearSettingsTrees();
    ASSERT_TRUE(CBCGPRegistrySP::SetRuntimeClass(nullptr));

    // Three parties, the two loaders and this thread, wait for each other so that their work
    // overlaps.
    std::latch start(3);
    // Each loader changes only its own element, and this thread reads them after the joins, so no
    // lock is needed.
    int failures[2] = {0, 0};
    auto loader = [&](int f) {
        // The choice of class holds for one thread only, so each loader has to make it itself.
        CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
        start.arrive_and_wait();
        for (int round = 0; round < 10; ++round) {
            if (!LoadSettingsTreeFromFile(0, paths[f])) {
                ++failures[f];
                continue;
            }
            CBCGPRegistrySP sp;
            CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
            QString name;
            if (!reg.Open("Profile") || !reg.Read("Name", name) || name != (f ? "B" : "A"))
                ++failures[f];
            for (int i = 0; i < kValues; ++i) {
                int v = -1;
                if (!reg.Read(QString("V%1").arg(i), v) || v != i * (f + 1))
                    ++failures[f];
            }
        }
        CBCGPRegistrySP::SetRuntimeClass(nullptr);
    };
    std::thread a(loader, 0), b(loader, 1);

    // Meanwhile this thread's registry objects still reach the registry.
    start.arrive_and_wait();
    int registryFailures = 0;
    for (int i = 0; i < 20; ++i) {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        // Compares the exact class, as a settings object created here by mistake could also accept
        // the writes.
        if (reg.GetRuntimeClass() != CBCGPRegistry::GetThisClass() ||
            !reg.CreateKey("Software\\Main") || !reg.Write("Round", i))
            ++registryFailures;
    }
    a.join();
    b.join();

    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
    EXPECT_EQ(registryFailures, 0);
    // The loop writes 0 to 19 under the same name, so the last round remains.
    EXPECT_EQ(registry::QueryValue(registry::Root::CurrentUser, "Software\\Main", "Round")->number,
              19u);
    // Profile was written only to settings trees, and the loaders filled trees of their own, so
    // neither the registry nor this thread's tree may contain it.
    EXPECT_FALSE(registry::KeyExists(registry::Root::CurrentUser, "Profile"));
    EXPECT_TRUE(GetSettingsTreeRoot(0).Children().empty());
}
