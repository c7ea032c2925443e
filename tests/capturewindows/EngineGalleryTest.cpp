// The capture engine's dialogs that no other test pictures, as a person meets them: each opens, a
// screen reader can name every control it shows, and a picture of each is left to look at.

#include "capturewindows/CDlgInputProgram.h"
#include "capturewindows/CDlgPrompt.h"
#include "capturewindows/CShowWindowTreeDlg.h"
#include "capturewindows/DlgURL.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/DialogGallery.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Shown
{
    const char* file;
    std::function<std::unique_ptr<CDialog>()> make;
    UINT idd;
};

} // namespace

TEST(EngineGallery, EveryDialogOpensWithNamedControls)
{
    // The program-file dialog asks for a file as it opens: the answer is "cancel".
    testsupport::AnswerPrompts prompts;
    const Shown shown[] = {
        {"dialog-window-size.png", [] { return std::make_unique<Sizer>(); }, wndtree_ids::IDD_SIZER},
        {"dialog-find-window.png", [] { return std::make_unique<CDlgFindWindow>(); },
         wndtree_ids::IDD_FIND_WINDOW},
        {"dialog-capture-from-url.png", [] { return std::make_unique<DlgURL>(); }, 960},
        {"dialog-capture-from-program-file.png", [] { return std::make_unique<CDlgInputProgram>(TRUE); },
         30764},
        {"dialog-prompt-notice.png",
         [] {
             auto dlg = std::make_unique<CDlgPrompt>(QString(), 0, TRUE);
             dlg->m_strText = "The capture was copied to the clipboard.";
             return dlg;
         },
         prompt_ids::IDD_PROMPT},
    };
    for (const Shown& s : shown) {
        std::unique_ptr<CDialog> dlg = s.make();
        ASSERT_TRUE(dlg->Create(s.idd)) << s.file;
        gallery::Shoot(dlg->GetSafeHwnd(), s.file);
        EXPECT_EQ(gallery::UnnamedControls(dlg.get()), std::vector<int>{}) << s.file;
        dlg->DestroyWindow();
    }
}
