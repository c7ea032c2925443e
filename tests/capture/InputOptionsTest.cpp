// The input option objects and the start and stop records: a round trip per class through the
// registry and through a settings file, the extended window's read order, the keys whose absence
// fails a load, and older keys without the settings added later.

#include "capture/CColorOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "outputs/CWindowOptions.h"
#include "capture/InputOptions.h"
#include "options/StartStopOptions.h"
#include "drawing/CTextObj.h"
#include "platform/registry/CBCGPRegistry.h"
#include "settings/CBCGPXMLSettings.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// The parameterised test saves a changed object under one key, loads the key into a default object
// and compares the two, first with the registry as the store and then with a settings file. The
// InputLoad tests save an object, remove one value or subkey and check both what Load returns and
// which members it had filled by then. The remaining tests cover assignment of the clipboard
// options and the start and stop records, whose spans are fractions of a day. The tests share the
// store, so keys they damage either get a suffix of their own or are saved again before the next
// use.
const QString kKey = "Software\\Test\\Inputs\\Input";

// One class: make it with changed settings, compare two objects' settings.
struct RoundTripCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    std::function<std::unique_ptr<CInput>()> make;
    // Gives the object to load into. It must keep its defaults, because a setting in make that
    // equals the default would compare equal even if Load skipped it.
    std::function<std::unique_ptr<CInput>()> fresh;
    // The loaded object comes first. Some cases compare it with literals instead of the saved
    // object, which also catches a value that is wrong in both.
    std::function<void(CInput& loaded, CInput& saved)> expectSame;
};

// The cast is on a reference, so a case whose make or fresh builds the wrong class throws
// std::bad_cast and fails instead of reading another class's members.
template <class T> T& As(CInput& in)
{
    return dynamic_cast<T&>(in);
}

const RoundTripCase kCases[] = {
    {"Window",
     [] {
         auto o = std::make_unique<CWindowOptions>();
         o->SelectionMethod = 6;
         // Needs more than 16 bits, so a handle cut short on its way through the store would not
         // compare equal.
         o->Handle = 0x4200013;
         o->ClientArea = 1;
         o->MSOfficeWindow = 2;
         o->AutoScroll.StartingPosition = 1;
         o->AutoScroll.ScrollIEDocument = 0;
         return std::unique_ptr<CInput>(o.release());
     },
     [] { return std::unique_ptr<CInput>(new CWindowOptions); },
     [](CInput& l, CInput& s) {
         auto& a = As<CWindowOptions>(l);
         auto& b = As<CWindowOptions>(s);
         EXPECT_EQ(a.SelectionMethod, b.SelectionMethod);
         EXPECT_EQ(a.Handle, b.Handle);
         EXPECT_EQ(a.ClientArea, b.ClientArea);
         EXPECT_EQ(a.MSOfficeWindow, b.MSOfficeWindow);
         EXPECT_EQ(a.AutoScroll.StartingPosition, b.AutoScroll.StartingPosition);
         EXPECT_EQ(a.AutoScroll.ScrollIEDocument, b.AutoScroll.ScrollIEDocument);
     }},
    {"Object",
     [] {
         auto o = std::make_unique<CObjectOptions>();
         o->SelectionMethod = 3;
         o->XPos = 17;
         // Negative, so the sign has to survive the store as well.
         o->YPos = -4;
         return std::unique_ptr<CInput>(o.release());
     },
     [] { return std::unique_ptr<CInput>(new CObjectOptions); },
     [](CInput& l, CInput& s) {
         auto& a = As<CObjectOptions>(l);
         auto& b = As<CObjectOptions>(s);
         EXPECT_EQ(a.m_nInputKind, 2);
         EXPECT_EQ(a.SelectionMethod, b.SelectionMethod);
         EXPECT_EQ(a.XPos, b.XPos);
         EXPECT_EQ(a.YPos, b.YPos);
     }},
    {"Region",
     [] {
         auto o = std::make_unique<CRegionOptions>();
         o->SelectionMethod = 2;
         o->UseStartPosition = 1;
         o->Width = 1024;
         o->Height = 16;
         o->StartX = 9;
         o->StartY = 10;
         o->AutoScroll.AutoScrollMethod = 1;
         // Set to 1 so that the 0 expected after loading can only mean the value did not travel
         // through the store.
         o->AutoScroll.CustomScrollArrows = 1;
         o->ShowCursor = 1;
         return std::unique_ptr<CInput>(o.release());
     },
     [] { return std::unique_ptr<CInput>(new CRegionOptions); },
     [](CInput& l, CInput& s) {
         auto& a = As<CRegionOptions>(l);
         auto& b = As<CRegionOptions>(s);
         EXPECT_EQ(a.SelectionMethod, b.SelectionMethod);
         EXPECT_EQ(a.UseStartPosition, b.UseStartPosition);
         EXPECT_EQ(a.Width, b.Width);
         EXPECT_EQ(a.Height, b.Height);
         EXPECT_EQ(a.StartX, b.StartX);
         EXPECT_EQ(a.StartY, b.StartY);
         EXPECT_EQ(a.ShowCursor, b.ShowCursor);
         EXPECT_EQ(a.AutoScroll.AutoScrollMethod, b.AutoScroll.AutoScrollMethod);
         EXPECT_EQ(a.AutoScroll.CustomScrollArrows, 0); // never stored
     }},
    {"Shape",
     [] {
         auto o = std::make_unique<CShapeOptions>();
         o->ShapeType = 4;
         o->SelectStyle.m_bLink = 0;
         o->SelectStyle.m_strExternalFile = "/tmp/select.qvb";
         return std::unique_ptr<CInput>(o.release());
     },
     [] { return std::unique_ptr<CInput>(new CShapeOptions); },
     [](CInput& l, CInput& s) {
         auto& a = As<CShapeOptions>(l);
         auto& b = As<CShapeOptions>(s);
         EXPECT_EQ(a.ShapeType, b.ShapeType);
         EXPECT_EQ(a.SelectStyle.m_bLink, b.SelectStyle.m_bLink);
         EXPECT_EQ(a.SelectStyle.m_strExternalFile, b.SelectStyle.m_strExternalFile);
     }},
    {"ExtendedWindow",
     [] {
         auto o = std::make_unique<CExtendedWindowOptions>();
         // A new object starts with 1 here, so 0 shows that the stored value was read.
         o->SpecifiedSize = 0;
         o->Width = 3000;
         o->Height = 2000;
         o->PreviewExtendedWindow = 0;
         o->SelectExtendedWindow = 1;
         return std::unique_ptr<CInput>(o.release());
     },
     [] { return std::unique_ptr<CInput>(new CExtendedWindowOptions); },
     [](CInput& l, CInput& s) {
         auto& a = As<CExtendedWindowOptions>(l);
         auto& b = As<CExtendedWindowOptions>(s);
         EXPECT_EQ(a.SpecifiedSize, b.SpecifiedSize);
         EXPECT_EQ(a.Width, b.Width);
         EXPECT_EQ(a.Height, b.Height);
         EXPECT_EQ(a.PreviewExtendedWindow, b.PreviewExtendedWindow);
         EXPECT_EQ(a.SelectExtendedWindow, b.SelectExtendedWindow);
     }},
    {"Menu",
     [] {
         auto o = std::make_unique<CMenuOptions>();
         o->CascadedMenu = 0;
         return std::unique_ptr<CInput>(o.release());
     },
     [] { return std::unique_ptr<CInput>(new CMenuOptions); },
     [](CInput& l, CInput& s) {
         EXPECT_EQ(As<CMenuOptions>(l).CascadedMenu, 0);
         EXPECT_EQ(l.m_nInputKind, 7);
     }},
    {"Clipboard",
     [] {
         auto o = std::make_unique<CClipboardOptions>();
         o->TextObj->GetTextStyle()->Text = "pasted words";
         o->TextObj->GetTextStyle()->BackgroundColor = 0x00FF00;
         return std::unique_ptr<CInput>(o.release());
     },
     [] { return std::unique_ptr<CInput>(new CClipboardOptions); },
     [](CInput& l, CInput& s) {
         // The style hangs off the loaded object's own text object, which is stored in a subkey,
         // so this passes only if Load went down into that subkey too.
         const ObjTextStyle* a = As<CClipboardOptions>(l).TextObj->GetTextStyle();
         EXPECT_EQ(a->Text, "pasted words");
         EXPECT_EQ(a->BackgroundColor, 0x00FF00u);
     }},
    {"ObjectText",
     [] {
         auto o = std::make_unique<CObjectTextOptions>();
         o->SelectionMethod = 1;
         o->ShowName = 0;
         o->ShowDescription = 0;
         o->ShowValue = 0;
         o->ShowLabels = 0;
         o->WholeTree = 1;
         o->XPos = 5;
         o->YPos = 6;
         return std::unique_ptr<CInput>(o.release());
     },
     [] { return std::unique_ptr<CInput>(new CObjectTextOptions); },
     [](CInput& l, CInput& s) {
         auto& a = As<CObjectTextOptions>(l);
         auto& b = As<CObjectTextOptions>(s);
         // The braced list has one deduced element type, so every member named here must have the
         // same type. A setting of another type needs its own comparison.
         for (auto f : {&CObjectTextOptions::SelectionMethod, &CObjectTextOptions::ShowName,
                        &CObjectTextOptions::ShowDescription, &CObjectTextOptions::ShowValue,
                        &CObjectTextOptions::ShowLabels, &CObjectTextOptions::WholeTree,
                        &CObjectTextOptions::XPos, &CObjectTextOptions::YPos})
             EXPECT_EQ(a.*f, b.*f);
     }},
    {"Color",
     [] {
         auto o = std::make_unique<CColorOptions>();
         o->ColorFormat = 8;
         return std::unique_ptr<CInput>(o.release());
     },
     [] { return std::unique_ptr<CInput>(new CColorOptions); },
     [](CInput& l, CInput&) { EXPECT_EQ(As<CColorOptions>(l).ColorFormat, 8); }},
};

class InputRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(InputRoundTrip, ThroughTheRegistryAndASettingsFile)
{
    // Each pass builds both objects anew, so nothing read in the registry pass can satisfy the
    // file pass.
    const RoundTripCase& c = GetParam();
    for (bool file : {false, true}) {
        if (file) {
            // From here CBCGPRegistrySP hands out the settings file class, so the same Save and
            // Load calls run unchanged against the other store.
            ASSERT_TRUE(CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass()));
            ClearSettingsTrees();
        }
        std::unique_ptr<CInput> saved = c.make();
        ASSERT_TRUE(saved->Save(kKey)) << c.name;
        std::unique_ptr<CInput> loaded = c.fresh();
        // Not fatal, so after a failed load the comparison still runs and shows which settings did
        // not arrive.
        EXPECT_TRUE(loaded->Load(kKey)) << c.name;
        c.expectSame(*loaded, *saved);
        // The runtime class is static and would stay in force for the tests that follow, so the
        // registry is put back.
        if (file)
            CBCGPRegistrySP::SetRuntimeClass(nullptr);
    }
}

// Runs the test once per table row. The first row, for example, appears as
// Classes/InputRoundTrip.ThroughTheRegistryAndASettingsFile/Window.
INSTANTIATE_TEST_SUITE_P(Classes, InputRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Removes one value and leaves the rest of the key as saved. A failed ASSERT ends only this
// helper: the test is marked failed, but the caller goes on.
void DeleteValue(const QString& key, const char* name)
{
    CBCGPRegistrySP sp;
    // Opened for the current user and for writing. The reference belongs to sp, which must live as
    // long as it is used.
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.Open(key));
    ASSERT_TRUE(reg.DeleteValue(name));
}

// Tells the read order from what a failed Load leaves behind. Without the width, SpecifiedSize
// keeps its default 1 although 0 is stored. Without the height, the width 1234 and the 0 have both
// arrived. So the width is read before SpecifiedSize, and the height after both. A failed Load
// does not undo what it has already read.
TEST(InputLoad, ExtendedWindowReadsTheWidthFirst)
{
    CExtendedWindowOptions saved;
    saved.SpecifiedSize = 0;
    saved.Width = 1234;
    ASSERT_TRUE(saved.Save(kKey));
    DeleteValue(kKey, "Extended Window Width");
    CExtendedWindowOptions loaded;
    EXPECT_FALSE(loaded.Load(kKey));
    EXPECT_EQ(loaded.SpecifiedSize, 1); // not read: the width failed first

    // Saving again puts the width back, so that the height alone is missing.
    ASSERT_TRUE(saved.Save(kKey));
    DeleteValue(kKey, "Extended Window Height");
    CExtendedWindowOptions partly;
    EXPECT_FALSE(partly.Load(kKey));
    EXPECT_EQ(partly.Width, 1234);
    EXPECT_EQ(partly.SpecifiedSize, 0);
}

TEST(InputLoad, MissingKeysFailWhereTheyAreRead)
{
    // A window key without the auto-scroll values fails before "ClientArea" is read.
    CWindowOptions window;
    // Differs from the default 0, so a loaded 0 shows that Load stopped before reaching it.
    window.ClientArea = 1;
    ASSERT_TRUE(window.Save(kKey));
    DeleteValue(kKey, "ScrollIEDocument");
    CWindowOptions loaded;
    EXPECT_FALSE(loaded.Load(kKey));
    EXPECT_EQ(loaded.ClientArea, 0);

    CMenuOptions menu;
    // Each class gets its own suffix, so a value removed for one cannot make another's load fail.
    ASSERT_TRUE(menu.Save(kKey + "M"));
    DeleteValue(kKey + "M", "Cascaded Menu");
    EXPECT_FALSE(CMenuOptions().Load(kKey + "M"));

    CRegionOptions region;
    ASSERT_TRUE(region.Save(kKey + "R"));
    DeleteValue(kKey + "R", "UseStartPosition");
    EXPECT_FALSE(CRegionOptions().Load(kKey + "R"));

    // The clipboard options need their text object's key.
    CClipboardOptions clipboard;
    ASSERT_TRUE(clipboard.Save(kKey + "C"));
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    // Takes the whole path, so no key is opened first. The options' own values stay, and the load
    // fails for the missing subkey alone.
    ASSERT_TRUE(reg.DeleteKey(kKey + "C\\TextObj"));
    EXPECT_FALSE(CClipboardOptions().Load(kKey + "C"));

    // Here the key itself does not exist.
    EXPECT_FALSE(CObjectOptions().Load("Software\\Test\\Nowhere"));
}

TEST(InputLoad, OlderKeysWithoutTheLaterSettingsLoadWithDefaults)
{
    // A region stored before it could show the pointer loads and keeps what it had (a new
    // profile: no pointer).
    CRegionOptions stored;
    stored.ShowCursor = 1;
    ASSERT_TRUE(stored.Save(kKey + "P"));
    DeleteValue(kKey + "P", "ShowCursor");
    CRegionOptions region;
    // Set to 1 because the default is 0: a Load that reset the missing value to its default would
    // be noticed.
    region.ShowCursor = 1;
    EXPECT_TRUE(region.Load(kKey + "P"));
    EXPECT_EQ(region.ShowCursor, 1); // nothing stored, nothing changed

    // The base class stores no position, so its key with kind 2 looks like an object input saved
    // before the position was added.
    CInput base2(2);
    ASSERT_TRUE(base2.Save(kKey + "O"));
    CObjectOptions object;
    object.XPos = 99;
    EXPECT_TRUE(object.Load(kKey + "O"));
    EXPECT_EQ(object.XPos, 99); // nothing stored, nothing changed

    // The same for kind 3. This time the object is left untouched, so ShowName must still have the
    // 1 its constructor gave it.
    CInput base3(3);
    ASSERT_TRUE(base3.Save(kKey + "T"));
    CObjectTextOptions text;
    EXPECT_TRUE(text.Load(kKey + "T"));
    EXPECT_EQ(text.ShowName, 1);
    EXPECT_EQ(text.m_nInputKind, 3);
}

TEST(InputCopy, ClipboardCopyOwnsItsOwnTextObject)
{
    CClipboardOptions a;
    a.TextObj->GetTextStyle()->Text = "one";
    CClipboardOptions b;
    // Assignment to an object that already has a text object, not copy construction. If both then
    // shared one, b would read "two" after the change to a.
    b = a;
    a.TextObj->GetTextStyle()->Text = "two";
    EXPECT_EQ(b.TextObj->GetTextStyle()->Text, "one");
    EXPECT_EQ(b.m_nInputKind, 12);
}

// Start and stop records.

TEST(StartStopOptions, EveryStoredValueUnderItsKeyAndTheSpansKept)
{
    CStopOptions stop;
    stop.Schedule.Option = 0;
    stop.Schedule.UseDate = 1;
    stop.Schedule.Enable = 1;
    // Spans count in days: 1.0 / 24 is one hour, the same length as the 3600 seconds set next to
    // it.
    stop.Schedule.Delay.Span = 1.0 / 24;
    stop.Schedule.Delay.DelaySeconds = 3600;
    stop.Repeat.EnableDelayedCapture = 1;
    stop.Repeat.Span = 60.0 / 86400;
    stop.Repeat.EnableCountdownWindow = 0;
    stop.Repeat.EnableAudio = 1;
    ASSERT_TRUE(stop.Save("Software\\Test\\Stop"));

    // Reads the raw values past Load, because a value name changed in both Save and Load would
    // still pass the round trip while settings already stored were lost. The second TRUE opens the
    // store read-only.
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    ASSERT_TRUE(reg.Open("Software\\Test\\Stop"));
    int value = -1;
    EXPECT_TRUE(reg.Read("EnableDelayedCapture", value));
    EXPECT_EQ(value, 1);
    // The stored name differs from the member, UseDate. The variable still holds 1 from the read
    // before, so the result of Read matters here as much as the number.
    EXPECT_TRUE(reg.Read("Date", value));
    EXPECT_EQ(value, 1);
    // The delay has a subkey of its own below the stop record.
    ASSERT_TRUE(reg.Open("Software\\Test\\Stop\\Delay"));
    EXPECT_TRUE(reg.Read("DelaySeconds", value));
    EXPECT_EQ(value, 3600);

    CStopOptions loaded;
    ASSERT_TRUE(loaded.Load("Software\\Test\\Stop"));
    EXPECT_EQ(loaded.Schedule.Option, 0);
    EXPECT_EQ(loaded.Schedule.UseDate, 1);
    EXPECT_EQ(loaded.Schedule.Enable, 1);
    EXPECT_EQ(loaded.Repeat.EnableAudio, 1);
    EXPECT_EQ(loaded.Repeat.EnableCountdownWindow, 0);
    // A repeating capture keeps its interval after a restart.
    EXPECT_EQ(SpanToSeconds(loaded.Repeat.Span), 60);
    EXPECT_EQ(SpanToSeconds(loaded.Schedule.Delay.Span), 3600);

    CStartOptions start;
    // A failed load leaves the constructor's Option in place.
    EXPECT_FALSE(start.Load("Software\\Test\\Nowhere"));
    EXPECT_EQ(start.Option, 1);
}

TEST(StartStopOptions, SpansRoundToWholeSecondsHalvesAwayFromZero)
{
    // The four inputs tell rounding rules apart: truncation would make 0.6 seconds 0, rounding
    // halves to even would make 2.5 into 2, and adding a half and rounding down would make -2.5
    // into -2.
    EXPECT_EQ(SpanToSeconds(0.4 / 86400), 0);
    EXPECT_EQ(SpanToSeconds(0.6 / 86400), 1);
    EXPECT_EQ(SpanToSeconds(2.5 / 86400), 3);
    EXPECT_EQ(SpanToSeconds(-2.5 / 86400), -3);
    const double now = OleDateNow();
    EXPECT_GT(now, 46000.0); // after 2025
    CStartOptions start;
    // A new record is scheduled for the moment it is made. That is slightly later than now, so
    // five seconds of difference are allowed.
    EXPECT_NEAR(start.ScheduledTime, now, 1.0 / 86400 * 5);
}

} // namespace
