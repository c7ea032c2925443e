/*
 * Checks how an output hands a CaptureResult on: by pasting into a window, by making screen notes
 * or by telling the user that it can't. It also checks that input and window settings survive a
 * trip through the registry. The tests install fake services with SetOutputServices, call Output
 * and then compare what the fakes recorded, with 1 meaning success and 0 failure. The services are
 * shared by the whole process, so the fixture clears them after each test.
 */
#include "options/CInput.h"
#include "outputs/CWindowOptions.h"
#include "options/CaptureResult.h"
#include "outputs/COutput.h"
#include "outputs/Ids.h"
#include "outputs/OutputServices.h"
#include "platform/registry/RegistryDatabase.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/QtPrinters.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

const QString kKey = "Software\\Quorvex 9\\Quorvex\\Test\\Input1";

// Returns the path after the QFile destructor has closed the file, so the text is flushed before
// an output reads it.
QString TextFile(const QString& name, const QByteArray& text)
{
    const QString path = testsupport::TempPath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

class WindowOutput : public testing::Test
{
protected:
    // The fakes capture locals of the test body by reference. Those locals are gone by now, so a
    // fake left installed would refer to dead variables.
    void TearDown() override { SetOutputServices({}); }

    // Replaces the whole service table, not just the paste entry: a service installed earlier is
    // dropped. An empty function stands for a missing capture engine.
    static void SetPaste(std::function<bool(const CWindowOptions&)> paste)
    {
        OutputServices services;
        services.windowPaste = std::move(paste);
        SetOutputServices(std::move(services));
    }
};

} // namespace

TEST_F(WindowOutput, EveryFileGoesToTheClipboardAndIsPastedInTurn)
{
    QStringList pasted;
    SetPaste([&](const CWindowOptions& options) {
        EXPECT_EQ(options.SelectionMethod, 6);
        // Read inside the callback because the next file overwrites the clipboard. Reading after
        // Output would give "three" alone.
        pasted << QGuiApplication::clipboard()->text();
        return true;
    });
    CWindowOptions window;
    window.SelectionMethod = 6;
    CaptureResult result;
    result.Files =
        QStringList{TextFile("1.txt", "one"), TextFile("2.txt", "two"), TextFile("3.txt", "three")};
    EXPECT_EQ(window.Output(result), 1);
    EXPECT_EQ(pasted, (QStringList{"one", "two", "three"}));

    // A result without files is pasted once, and a failed search is the output's result.
    SetPaste([&](const CWindowOptions&) {
        // The list still holds the three earlier entries, so the check below looks at the last
        // one.
        pasted << QGuiApplication::clipboard()->text();
        return false;
    });
    CaptureResult text;
    text.Text = "words";
    EXPECT_EQ(window.Output(text), 0);
    EXPECT_EQ(pasted.back(), "words");

    // Without the capture engine there is no window to paste into.
    SetPaste({});
    EXPECT_EQ(window.Output(text), 0);
}

TEST_F(WindowOutput, InputBaseStoresItsKeyAndTheWindowSettingsBothSides)
{
    CInput input(5);
    ASSERT_TRUE(input.Save(kKey));
    // Save also writes the key's own path into the key, as the value "Desc".
    EXPECT_EQ(registry::QueryValue(registry::Root::CurrentUser, kKey, "Desc")->text, kKey);
    CInput loaded;
    ASSERT_TRUE(loaded.Load(kKey));
    EXPECT_EQ(loaded.m_nInputKind, 5);
    EXPECT_FALSE(loaded.Load(kKey + "\\Missing"));
    EXPECT_EQ(LoadInputObject(nullptr, kKey), 1);

    // The window options read both kinds and stop before their own values when the auto-scroll
    // values are missing.
    CWindowOptions window;
    window.SelectionMethod = 4;
    window.m_nOutputKind = OutputKind::Window2;
    ASSERT_TRUE(static_cast<CInput&>(window).Save(kKey));
    // One missing value is enough for Load to fail, although the key itself is still there.
    registry::DeleteValue(registry::Root::CurrentUser, kKey, "ScrollIEDocument");
    // The 4 set on window doesn't reach this object: its SelectionMethod is still 0 after the
    // failed Load.
    CWindowOptions partial;
    EXPECT_FALSE(partial.Load(kKey));
    EXPECT_EQ(partial.m_nOutputKind, OutputKind::Window2);
    EXPECT_EQ(partial.SelectionMethod, 0);

    // Automation: booleans travel as 0 and -1.
    const auto& table = CWindowOptions::Dispatch();
    ASSERT_TRUE(table.Put(window, "ClientArea", -1));
    EXPECT_EQ(window.ClientArea, -1);
    QVariant value;
    ASSERT_TRUE(table.Get(window, "ClientArea", value));
    EXPECT_EQ(value.toInt(), -1);
    ASSERT_TRUE(table.Put(window, "XPos", 321));
    EXPECT_EQ(window.XPos, 321);
    // An unknown property name is reported by a false return.
    EXPECT_FALSE(table.Put(window, "NoSuchProperty", 1));
}

TEST_F(WindowOutput, ScreenNotesAreMadeInFileOrderAndTheMessengerSendsNothing)
{
    QStringList notes;
    OutputServices services;
    services.screenNote = [&](const QString& path, bool isImage, std::optional<QPoint>) {
        notes << (isImage ? "image:" : "text:") + QFileInfo(path).fileName();
        return true;
    };
    SetOutputServices(services);
    CaptureResult result;
    // The text file is written here, while shot.png is given as a path alone. The fake needs no
    // more than the name and the image flag.
    result.Files = QStringList{testsupport::TempPath("shot.png"), TextFile("words.txt", "w")};
    EXPECT_EQ(COutput(OutputKind::ScreenNote).Output(result), 1);
    EXPECT_EQ(notes, (QStringList{"image:shot.png", "text:words.txt"}));

    // Without the screen notes the user is told that there are none, and nothing is made.
    SetOutputServices({});
    {
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(COutput(OutputKind::ScreenNote).Output(result), 0);
        ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, "Screen notes are not available in this version.");
    }
    // Still the two notes from the first run, so the refused run added none.
    EXPECT_EQ(notes.size(), 2);

    // Succeeds although the service table was emptied above.
    EXPECT_EQ(COutput(OutputKind::Messenger).Output(result), 1);
    // Clone returns a plain pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<COutput> copy(COutput(OutputKind::Clipboard).Clone());
    EXPECT_EQ(copy->GetOutputKind(), OutputKind::Clipboard);
}

TEST_F(WindowOutput, AProgramTheDesktopLacksIsSaidOnceAndNothingIsPasted)
{
    int pastes = 0;
    SetPaste([&](const CWindowOptions&) { return ++pastes, true; });
    // A marker: an output that gives up must leave the user's clipboard as it was.
    QGuiApplication::clipboard()->setText("kept");
    CWindowOptions window;
    window.SelectionMethod = 4;
    window.MSOfficeWindow = 2;
    CaptureResult result;
    result.Files = QStringList{TextFile("a.txt", "one"), TextFile("b.txt", "two")};
    {
        testsupport::AnswerPrompts prompts;
        EXPECT_EQ(window.Output(result), 0);
        // Two files but one message, so the program is checked once for the result and not once
        // for each file.
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].kind, PromptRequest::MessageBox);
        EXPECT_TRUE(prompts.asked[0].text.startsWith("Outlook is not available on Linux"))
            << prompts.asked[0].text.toStdString();
    }
    EXPECT_EQ(pastes, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");

    // A program the desktop has goes on to the paste, without a word.
    window.MSOfficeWindow = 8;
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(window.Output(result), 1);
    EXPECT_TRUE(prompts.asked.empty());
    // The counter was still 0 after the refused run, so 2 means one paste for each of the two
    // files.
    EXPECT_EQ(pastes, 2);
}
