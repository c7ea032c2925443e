// The image editor's "General" options page in a sheet: an undo level outside 0..100 gets the
// range message and OK leaves the sheet open; a level in range and the background colour
// reach the page's values on OK.

#include "captor/CPagePainterUndo.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPPropertySheet.h"
#include "tests/common/AnswerPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(PainterPage, TheUndoLevelIsRefusedOutsideItsRangeAndTakenInIt)
{
    testsupport::AnswerPrompts prompts;
    CBCGPPropertySheet sheet(QString("Painter Setting"));
    CPagePainterUndo page;
    page.m_background = 0x336699;
    page.m_nUndoLevel = 20;
    sheet.AddPage(&page);
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        acted = true;
        auto* edit = dialog->findChild<QLineEdit*>();
        auto* color = dialog->findChild<CBCGPColorButton*>();
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        ASSERT_TRUE(edit && color && ok);
        EXPECT_EQ(edit->text(), "20");
        EXPECT_EQ(color->GetColor(), COLORREF(0x336699));
        edit->setText("150");
        ok->click();
        EXPECT_TRUE(dialog->isVisible()) << "a level above 100 closed the sheet";
        // The edit reads back as it changes, so the message may come once more on OK.
        EXPECT_FALSE(prompts.asked.empty());
        edit->setText("40");
        color->SetColor(0x112233);
        ok->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_TRUE(acted);
    ASSERT_FALSE(prompts.asked.empty());
    for (const PromptRequest& r : prompts.asked)
        EXPECT_EQ(r.text, "Please enter an integer between 0 and 100.");
    EXPECT_EQ(page.m_nUndoLevel, 40);
    EXPECT_EQ(page.m_background, COLORREF(0x112233));
}
