// The edit-spin-slider group on a dialog: a typed value outside the bounds fails the exchange
// with the range message and keeps the value, a slider move writes the edit and tells the
// dialog, and bounds wider than 16 bits reach the spin as well as the slider. Laid out by the
// dialog kit, the spin is the edit's buddy: arrows only, the value shows once.

#include "controls/EditSpinSlider.h"
#include "controls/Ids.h"
#include "controls/ReflectControls.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "tests/common/AnswerPrompts.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Sets one value through an edit, a spin and a slider and checks that the other controls and the
// bound long follow. Most tests use a small dialog that owns both the value and the group: ids and
// bounds are set in its constructor, and Create must run before a test looks up a control. The
// last test instead lets the group add its own rows to a plain dialog.
constexpr int kEdit = 962;
constexpr int kSpin = 1037;
constexpr int kSlider = 415;

class GroupDialog : public CDialog
{
public:
    GroupDialog(long value, long low, long high) : m_value(value)
    {
        m_group.SetControlIds(kEdit, kSpin, kSlider);
        m_group.Bind(&m_value, low, high);
    }
    // The controls are registered under their ids before the base call, since tests find bounds
    // and value already in them after Create, with no UpdateData of their own.
    BOOL OnInitDialog() override
    {
        QWidget* w = GetSafeHwnd();
        auto* column = new QVBoxLayout(w);
        for (auto [id, control] : {std::pair<int, QWidget*>{kEdit, new CReflectEdit(w)},
                                   std::pair<int, QWidget*>{kSpin, new CReflectSpin(w)},
                                   std::pair<int, QWidget*>{kSlider, new CReflectSlider(Qt::Horizontal, w)}}) {
            SetDlgItem(id, control);
            column->addWidget(control);
        }
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override { m_group.DoDataExchange(pDX); }
    // Keeps the control id from wParam, then passes the message on, so recording does not replace
    // the base handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == controls::WM_REFLECT_EDIT_CHANGED)
            notices.push_back(int(wParam));
        return CDialog::WindowProc(message, wParam, lParam);
    }
    template <class T> T* Item(int id) { return dynamic_cast<T*>(GetDlgItem(id)); }

    // The group works on this variable through its address, so it is declared first and outlives
    // m_group.
    long m_value;
    EditSpinSlider m_group;
    std::vector<int> notices;
};

TEST(EditSpinSlider, AValueTypedOutsideTheBoundsFailsAndTheValueStays)
{
    GroupDialog dlg(500, 0, 10000);
    ASSERT_TRUE(dlg.Create());
    // Must exist before the first failing UpdateData, because the message box that failure raises
    // is read from it below.
    testsupport::AnswerPrompts prompts;
    // One step past each end of 0 to 10000; the bound itself, 10000, is accepted further down.
    for (const char* typed : {"10001", "-1"}) {
        dlg.Item<CReflectEdit>(kEdit)->setText(typed);
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << typed;
        EXPECT_EQ(dlg.m_value, 500) << typed;
    }
    ASSERT_FALSE(prompts.Of(PromptRequest::MessageBox).empty());
    EXPECT_TRUE(prompts.Of(PromptRequest::MessageBox).front().text.contains("10000"));
    dlg.Item<CReflectEdit>(kEdit)->setText("10000");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_value, 10000);
}

TEST(EditSpinSlider, MovingTheSliderWritesTheEditAndTellsTheDialog)
{
    GroupDialog dlg(20, 0, 255);
    ASSERT_TRUE(dlg.Create());
    // Drops notices from creation, so those checked below come from the slider move.
    dlg.notices.clear();
    dlg.Item<CReflectSlider>(kSlider)->setValue(77);
    EXPECT_EQ(dlg.Item<CReflectEdit>(kEdit)->text(), "77");
    EXPECT_EQ(dlg.Item<CReflectSpin>(kSpin)->value(), 77);
    // The edit and spin have changed by the time setValue returns; queued events are delivered
    // before the notices are read.
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(dlg.notices.empty());
    // The notice carries the edit's id, although the slider was moved.
    EXPECT_EQ(dlg.notices.back(), kEdit);
    EXPECT_EQ(dlg.m_value, 77);
}

TEST(EditSpinSlider, BoundsWiderThanSixteenBitsReachTheSpinAndTheSlider)
{
    // Cut to 16 bits, 70000 would become 4464 and 100000 would become 34464, so a narrowed value
    // or bound shows up at once.
    GroupDialog dlg(70000, 0, 100000);
    ASSERT_TRUE(dlg.Create());
    auto* spin = dlg.Item<CReflectSpin>(kSpin);
    EXPECT_EQ(spin->maximum(), 100000);
    EXPECT_EQ(spin->value(), 70000);
    EXPECT_EQ(dlg.Item<CReflectSlider>(kSlider)->maximum(), 100000);
    EXPECT_EQ(dlg.Item<CReflectSlider>(kSlider)->value(), 70000);
    spin->setValue(99999);
    EXPECT_EQ(dlg.Item<CReflectEdit>(kEdit)->text(), "99999");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_value, 99999);
}

TEST(EditSpinSlider, LaidOutByTheKitTheValueShowsOnceInTheEditBesideTheSpinsArrows)
{
    long value = 300;
    EditSpinSlider group;
    group.SetControlIds(kEdit, kSpin, kSlider);
    group.Bind(&value, 0, 2000);
    CDialog dlg;
    ASSERT_TRUE(dlg.Create());
    kit::Table rows{kit::Label("Capture &Delay (ms):")};
    group.AddRows(rows, "Capture Delay", 70);
    kit::Build(&dlg, std::move(rows));
    // The controls were built after Create, so the value is sent to them explicitly.
    dlg.UpdateData(FALSE);
    QWidget* w = dlg.GetSafeHwnd();
    // The width checks below need a real layout, hence the fixed size, the show and the event
    // pass.
    w->resize(420, 60);
    w->show();
    QCoreApplication::processEvents();
    auto* edit = dynamic_cast<CReflectEdit*>(dlg.GetDlgItem(kEdit));
    auto* spin = dynamic_cast<CReflectSpin*>(dlg.GetDlgItem(kSpin));
    ASSERT_TRUE(edit && spin);
    EXPECT_EQ(edit->text(), "300");
    EXPECT_EQ(spin->value(), 300);
    // The spin's own text field has no room for a digit: only the edit shows the number.
    const auto* field = spin->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_LT(field->width(), spin->fontMetrics().horizontalAdvance("0"))
        << "the spin shows the value a second time";
    EXPECT_GT(edit->width(), spin->width());
    dlg.DestroyWindow();
}

} // namespace
