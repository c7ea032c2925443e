// A three-page Wizard97 sheet as a user steps through it: the header names each page, every page
// starts from the sheet's buttons or asks for its own, a page may refuse to be left, and the
// sheet ends with Finish (12325), a page's own button or Cancel.

#include "platform/pack/CBCGPPropertySheet.h"
#include "resources/UiResources.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"
#include "tests/common/NamedWidget.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testsupport::ShownNamed;

namespace {

constexpr UINT IDS_WIZARD_CAPTION = 225;
constexpr UINT IDB_DEMO_HEADER = 4810;
constexpr int ID_PAGE_CAPTURE = 5315;

// A step: with buttons it asks for them when shown, else it keeps the sheet's default. The last
// step has a button of its own that ends the wizard.
class StepPage : public CPropertyPage
{
public:
    StepPage(UINT title, UINT subtitle, DWORD buttons = 0, bool ownButton = false)
        : CPropertyPage(0, IDS_WIZARD_CAPTION, title, subtitle), m_buttons(buttons), m_ownButton(ownButton)
    {
    }
    BOOL OnInitDialog() override
    {
        auto* column = new QVBoxLayout(GetSafeHwnd());
        column->addWidget(new QLabel("The controls of the step.", GetSafeHwnd()));
        if (m_ownButton) {
            auto* capture = new QPushButton("Capture", GetSafeHwnd());
            capture->setAccessibleName("Capture");
            QObject::connect(capture, &QPushButton::clicked, capture, [this] { GetSheet()->EndDialog(ID_PAGE_CAPTURE); });
            column->addWidget(capture);
        }
        column->addStretch();
        GetSafeHwnd()->setMinimumSize(360, 160);
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        if (m_buttons)
            static_cast<CBCGPPropertySheet*>(GetSheet())->SetWizardButtons(m_buttons);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        ++left;
        return refuse ? FALSE : CPropertyPage::OnKillActive();
    }

    bool refuse = false;
    int left = 0;

private:
    DWORD m_buttons;
    bool m_ownButton;
};

// Which of Back, Next and Finish are on show, and which of those can be pressed: "B N" is Back and
// Next both enabled, "b" a disabled Back.
QString Buttons(CBCGPPropertySheet& sheet)
{
    QStringList shown;
    const std::pair<int, char> buttons[] = {{ID_WIZBACK, 'B'}, {ID_WIZNEXT, 'N'}, {ID_WIZFINISH, 'F'}};
    for (const auto& [id, letter] : buttons)
        if (QPushButton* b = sheet.GetWizardButton(id); b && b->isVisible())
            shown << QString(b->isEnabled() ? QChar(letter) : QChar(letter).toLower());
    return shown.join(' ');
}

void Click(QWidget* dialog, const char* name)
{
    auto* button = ShownNamed<QAbstractButton>(dialog, name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST(Wizard97, StepsWithTheButtonsEachPageAsksForAndEndsWithFinishItsOwnButtonOrCancel)
{
    uires::AddImageStrip(IDB_DEMO_HEADER, {"tools-wizard"});
    struct Ending
    {
        const char* button;
        int result;
    };
    const Ending endings[] = {{"Finish", ID_WIZFINISH}, {"Capture", ID_PAGE_CAPTURE}, {"Cancel", IDCANCEL}};
    bool first = true;
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.button);
        // The mode step keeps the sheet's buttons, the options step too, the last asks for Finish.
        StepPage mode(229, 232), options(246, 251), finish(792, 798, PSWIZB_FINISH, true);
        CBCGPPropertySheet sheet(IDS_WIZARD_CAPTION);
        sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_HEADER;
        sheet.m_psh.nHeaderBitmap = IDB_DEMO_HEADER;
        sheet.AddPage(&mode);
        sheet.AddPage(&options);
        sheet.AddPage(&finish);
        bool ran = false;
        testsupport::OnNextModal(
            [&](QDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Add Profile Wizard");
                auto header = [&] {
                    return ShownNamed<QLabel>(dialog, "Header title")->text() + " / " +
                           ShownNamed<QLabel>(dialog, "Header subtitle")->text();
                };
                if (first) {
                    EXPECT_EQ(header(), "Selecting the Capture Mode (Step 1 of 7) / Select the Capture Mode you want to use");
                    EXPECT_FALSE(ShownNamed<QLabel>(dialog, "Header image")->pixmap().isNull());
                    EXPECT_EQ(Buttons(sheet), "b N");
                    // A wizard has no OK and no Apply.
                    EXPECT_FALSE(sheet.GetButtonBox()->button(QDialogButtonBox::Ok)->isVisible());
                    EXPECT_FALSE(sheet.GetButtonBox()->button(QDialogButtonBox::Apply)->isVisible());
                    Click(dialog, "Next");
                    EXPECT_EQ(sheet.GetActiveIndex(), 1);
                    EXPECT_EQ(header(), "Selecting the Options (Step 5 of 7) / Select the Options you want to use for the capture");
                    EXPECT_EQ(Buttons(sheet), "B N");
                    Click(dialog, "Back");
                    EXPECT_EQ(sheet.GetActiveIndex(), 0);
                    EXPECT_EQ(Buttons(sheet), "b N");
                    Click(dialog, "Next");
                    // A page that refuses to be left keeps the page, its header and its buttons.
                    options.refuse = true;
                    Click(dialog, "Next");
                    EXPECT_EQ(sheet.GetActiveIndex(), 1);
                    EXPECT_EQ(Buttons(sheet), "B N");
                    options.refuse = false;
                    // Enter presses Next.
                    QTest::keyClick(dialog, Qt::Key_Return);
                    EXPECT_EQ(sheet.GetActiveIndex(), 2);
                    EXPECT_EQ(header(), "Complete (Step 7 of 7) / A new profile is created.");
                    EXPECT_EQ(Buttons(sheet), "b F"); // Finish only, as the page asked
                    EXPECT_TRUE(dialog->grab().save(testsupport::ArtifactPath("pack-wizard97.png")));
                } else {
                    Click(dialog, "Next");
                    Click(dialog, "Next");
                    EXPECT_EQ(sheet.GetActiveIndex(), 2);
                }
                Click(dialog, ending.button);
                EXPECT_FALSE(dialog->isVisible());
            },
            10000, &ran);
        EXPECT_EQ(sheet.DoModal(), ending.result);
        EXPECT_TRUE(ran);
        // Finish lets the last page store its values as it is left; the other endings do not.
        EXPECT_EQ(finish.left, ending.result == ID_WIZFINISH ? 1 : 0);
        first = false;
    }
}

TEST(PropertySheetButtons, ASheetWithoutApplyNowOffersOkAndCancelOnly)
{
    for (const bool noApply : {false, true}) {
        SCOPED_TRACE(noApply ? "PSH_NOAPPLYNOW" : "plain sheet");
        CBCGPPropertySheet sheet(QStringLiteral("Options"));
        StepPage page(0, 0);
        sheet.AddPage(&page);
        if (noApply)
            sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        ASSERT_TRUE(sheet.Create());
        sheet.GetSafeHwnd()->show();
        QDialogButtonBox* box = sheet.GetButtonBox();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->button(QDialogButtonBox::Ok)->isVisible());
        EXPECT_TRUE(box->button(QDialogButtonBox::Cancel)->isVisible());
        EXPECT_EQ(box->button(QDialogButtonBox::Apply)->isVisible(), !noApply);
        sheet.PressButton(PSBTN_CANCEL);
    }
}
