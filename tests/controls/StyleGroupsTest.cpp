// The style control groups in a dialog of their own: which pen each item builds, which item a pen
// shows, the width's range, and that the opacity group touches only Alpha.

#include "controls/ReflectControls.h"
#include "controls/StyleControlGroups.h"
#include "drawing/DrawStyles.h"
#include "platform/framework/CDialog.h"
#include "platform/pack/CButtonBrush.h"
#include "tests/common/AnswerPrompts.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Gdiplus;

namespace {

// Drives the two control groups as a user would: an item is selected or text typed,
// UpdateData(TRUE) carries it into the groups, and CreatePen builds the pen that is checked.
// UpdateData(FALSE) goes the other way, from a loaded pen or a bound blend to the edits. The ids
// are what joins the two sides: the dialog registers a widget under an id, and the group is told
// the same id. The fixture loads its start pen before it creates the dialog, so the first exchange
// already shows that pen.
enum Ids
{
    kBrush = 10,
    kPenEdit,
    kPenSpin,
    kPenSlider,
    kDashStyle,
    kDashCap,
    kStartCap,
    kEndCap,
    kJoin,
    kAlphaEdit,
    kAlphaSpin,
    kAlphaSlider
};

// A bar with the controls of one extended pen group and one opacity group.
class StyleDialog : public CDialog
{
public:
    // The order matters: widgets first, then the groups' ids, and the base class last, because its
    // first exchange looks the controls up by id and fills them from the groups.
    BOOL OnInitDialog() override
    {
        QWidget* w = GetSafeHwnd();
        SetDlgItem(kBrush, new CButtonBrush(w));
        for (int id : {kPenEdit, kAlphaEdit})
            SetDlgItem(id, new CReflectEdit(w));
        for (int id : {kPenSpin, kAlphaSpin})
            SetDlgItem(id, new CReflectSpin(w));
        for (int id : {kPenSlider, kAlphaSlider})
            SetDlgItem(id, new CReflectSlider(Qt::Horizontal, w));
        for (int id : {kDashStyle, kDashCap, kStartCap, kEndCap, kJoin})
            SetDlgItem(id, new CReflectCombox(w));
        // The three zeros stand in for controls this dialog does not have; no widget is registered
        // under id 0.
        pen.SetIDs(kBrush, kPenEdit, kPenSpin, kPenSlider, 0, 0, 0, kDashStyle, kDashCap, kStartCap,
                   kEndCap, kJoin);
        blend.SetIDs(kAlphaEdit, kAlphaSpin, kAlphaSlider);
        return CDialog::OnInitDialog();
    }
    // Both groups share one exchange, so a value refused in either makes the whole
    // UpdateData(TRUE) return FALSE.
    void DoDataExchange(CDataExchange* pDX) override
    {
        pen.DoDataExchange(pDX);
        blend.DoDataExchange(pDX);
    }
    // The cast is unchecked, so the id has to be that of an edit; Select needs a combo box in the
    // same way.
    QString Text(int id) { return static_cast<QLineEdit*>(GetDlgItem(id))->text(); }
    void SetText(int id, const QString& t) { static_cast<QLineEdit*>(GetDlgItem(id))->setText(t); }
    void Select(int id, int item) { static_cast<QComboBox*>(GetDlgItem(id))->setCurrentIndex(item); }

    PenControlGroupEx pen;
    BlendControlGroup blend;
};

class StyleGroups : public testing::Test
{
protected:
    void SetUp() override
    {
        // The width of 3 lies within the permitted 1 to 50, so tests that never touch the width
        // still pass the exchange.
        Pen start(Color(0xFF102030), 3.0f);
        m_dlg.pen.LoadFromPen(start);
        ASSERT_TRUE(m_dlg.Create());
    }
    // The pen the controls build after choosing the items.
    std::unique_ptr<Pen> Build(int dashCap, int startCap, int endCap)
    {
        // Only the three caps are chosen here. Dash style and join keep what the caller selected
        // before, and the same exchange picks them up.
        m_dlg.Select(kDashCap, dashCap);
        m_dlg.Select(kStartCap, startCap);
        m_dlg.Select(kEndCap, endCap);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(m_dlg.UpdateData(TRUE));
        // CreatePen hands over a raw pointer that the caller has to delete, hence the unique_ptr.
        return std::unique_ptr<Pen>(m_dlg.pen.CreatePen());
    }

    StyleDialog m_dlg;
};

} // namespace

TEST_F(StyleGroups, ItemsBuildTheirPens)
{
    fprintf(stderr, "after create edit=%s\n", qPrintable(m_dlg.Text(kPenEdit)));
    EXPECT_EQ(Build(1, 0, 0)->GetWidth(), 3.0f);
    EXPECT_EQ(Build(1, 0, 0)->GetDashCap(), DashCapRound);
    EXPECT_EQ(Build(2, 0, 0)->GetDashCap(), DashCapTriangle);
    EXPECT_EQ(Build(0, 0, 0)->GetDashCap(), DashCapFlat);
    struct Case
    {
        int item;
        LineCap cap;
        REAL arrow; // 0 for a plain cap
        bool filled;
    };
    const Case cases[] = {
        {4, LineCapNoAnchor, 0, false},
        {8, LineCapArrowAnchor, 0, false},
        {9, LineCapCustom, 2.0f, true},
        {14, LineCapCustom, 6.0f, false},
        {2, LineCapRound, 0, false},
    };
    for (const Case& c : cases) {
        // The same item goes to both ends, so each row checks the start and the end mapping at
        // once.
        const auto pen = Build(0, c.item, c.item);
        EXPECT_EQ(pen->GetStartCap(), c.cap) << c.item;
        EXPECT_EQ(pen->GetEndCap(), c.cap) << c.item;
        if (c.arrow > 0) {
            AdjustableArrowCap arrow;
            ASSERT_EQ(pen->GetCustomStartCap(&arrow), Ok);
            EXPECT_EQ(arrow.GetHeight(), c.arrow);
            EXPECT_EQ(arrow.GetWidth(), c.arrow);
            EXPECT_EQ(arrow.IsFilled(), c.filled);
        }
    }
    // The width shown at the start survives every pen built from the items.
    EXPECT_EQ(Build(0, 0, 0)->GetWidth(), 3.0f);
}

TEST_F(StyleGroups, LoadingABuiltPenShowsEveryItemAgain)
{
    // The end cap runs backwards while the start cap runs forwards, so mixing up the two ends
    // would show. The remainders spread the other lists over the loop: cap 7 goes with dash style
    // 2 and join 3.
    for (int cap = 0; cap < kCapItemCount; ++cap)
        for (int dashCap = 0; dashCap < 3; ++dashCap) {
            m_dlg.Select(kDashStyle, cap % 5);
            m_dlg.Select(kJoin, cap % 4);
            const auto pen = Build(dashCap, cap, kCapItemCount - 1 - cap);
            // A fresh group that is tied to no controls, so what its members hold can only have
            // come from the pen.
            PenControlGroupEx again;
            again.LoadFromPen(*pen);
            EXPECT_EQ(again.m_nStartCap, cap);
            EXPECT_EQ(again.m_nEndCap, kCapItemCount - 1 - cap);
            EXPECT_EQ(again.m_nDashCap, dashCap);
            EXPECT_EQ(again.m_nDashStyle, cap % 5);
            EXPECT_EQ(again.m_nLineJoin, cap % 4);
        }
}

TEST_F(StyleGroups, AnotherCustomCapShowsAsFlat)
{
    Pen pen(Color(0xFF000000), 2.0f);
    // The arguments are height, then width: a filled arrow 3 high and 5 wide, which matches no
    // item in the list.
    AdjustableArrowCap odd(3.0f, 5.0f, true);
    pen.SetCustomStartCap(&odd);
    EXPECT_EQ(PenControlGroupEx::CapItemOfPen(pen, true), 0);
}

TEST_F(StyleGroups, AHalfPixelPenShowsZeroAndTheWidthIsHeldToOneToFifty)
{
    Pen thin(Color(0xFF000000), 0.5f);
    m_dlg.pen.LoadFromPen(thin);
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ(m_dlg.Text(kPenEdit), "0");
    // A refused value raises a message box, so the answers must be in place before the first
    // failing exchange. They stay in force for the 51 below as well.
    testsupport::AnswerPrompts prompts;
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    m_dlg.SetText(kPenEdit, "51");
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    m_dlg.SetText(kPenEdit, "50");
    EXPECT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(std::unique_ptr<Pen>(m_dlg.pen.CreatePen())->GetWidth(), 50.0f);
}

TEST_F(StyleGroups, TheOpacityGroupEditsAlphaOnly)
{
    ObjBlend blend;
    blend.BlendMode = 3;
    blend.Alpha = 100;
    // The exchange writes into this very object, so it has to outlive the UpdateData calls that
    // follow.
    m_dlg.blend.Bind(blend);
    m_dlg.UpdateData(FALSE);
    EXPECT_EQ(m_dlg.Text(kAlphaEdit), "100");
    m_dlg.SetText(kAlphaEdit, "40");
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(blend.Alpha, 40);
    EXPECT_EQ(blend.BlendMode, 3);
    testsupport::AnswerPrompts prompts;
    // One above 255, the largest 8-bit alpha. The refused text must leave the 40 from the earlier
    // exchange in place.
    m_dlg.SetText(kAlphaEdit, "256");
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(blend.Alpha, 40);
}
