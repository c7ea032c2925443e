// An effect added the way a new one is: a row of the effect table and a processor. The effect
// sheet lists it under the row's group (an existing one, and a group of its own after the
// others), opens its page (the common page with the row's parameter), and its value, typed there,
// is stored under the processor's own name and loaded back.

#include "effects/Ids.h"
#include "filters/CFilter.h"
#include "filters/CFilters.h"
#include "filters/EffectCatalogue.h"
#include "filters/EffectDescriptors.h"
#include "filters/FiltersSeams.h"
#include "imaging/ProcessorFields.h"
#include "pages/CDlgImageList.h"
#include "pages/CPageFilterImageCommon.h"
#include "pages/CSheetFilter.h"
#include "pages/EffectOptionPages.h"
#include "pages/Ids.h"
#include "tests/common/TestSupport.h"
#include "tests/pages/ChainSheetRig.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pages_ids;

namespace {

constexpr int kDimId = effectid::Last + 1;
constexpr int kTintId = effectid::Last + 2;
constexpr const char* kLevelName = "Level";

// Darkens every channel to a level; the level is stored as "Level" and kept within 0..100.
class FCPixelTestDim : public FCSinglePixelProcessBase
{
public:
    explicit FCPixelTestDim(int level) : m_nLevel(level) {}
    void ProcessPixel(FCObjImage&, int, int, BYTE* p) override
    {
        for (int i = 0; i < 3; ++i)
            p[i] = BYTE(p[i] * m_nLevel / 100);
    }
    static const OptionFields<FCPixelTestDim>& Fields()
    {
        static const OptionFields<FCPixelTestDim> fields(
            {processorfields::Value(kLevelName, &FCPixelTestDim::m_nLevel)},
            [](FCPixelTestDim& p) { p.m_nLevel = std::clamp(p.m_nLevel, 0, 100); });
        return fields;
    }
    bool SaveToRegistry(const std::string& key) override { return Fields().Save(key, *this); }
    bool LoadFromRegistry(const std::string& key) override { return Fields().Load(key, *this); }
    std::unique_ptr<FCSinglePixelProcessBase> Clone() const override
    {
        return std::make_unique<FCPixelTestDim>(*this);
    }
    int GetLevel() const { return m_nLevel; }

private:
    int m_nLevel;
};

// The two rows, as the effect table would hold them: one in the Blur group, one in a group of
// its own without options.
void AddTheRows()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    EffectDescriptor dim;
    dim.id = kDimId;
    dim.caption = "Dim";
    dim.group = "Blur";
    dim.make = [] { return std::make_unique<FCPixelTestDim>(60); };
    EffectParam level;
    level.label = "Level";
    level.low = 0;
    level.high = 100;
    level.get = [](const FCSinglePixelProcessBase& p, int* values) {
        const auto* dim = dynamic_cast<const FCPixelTestDim*>(&p);
        if (dim)
            values[0] = dim->GetLevel();
        return dim != nullptr;
    };
    dim.params = {level};
    dim.build = [](const EffectValues& v) { return std::make_unique<FCPixelTestDim>(v[0]); };
    AddEffectRow(dim);

    EffectDescriptor tint;
    tint.id = kTintId;
    tint.caption = "Tint";
    tint.group = "Test Tints";
    tint.make = [] { return std::make_unique<FCPixelTestDim>(100); };
    AddEffectRow(tint);
}

struct Rig : chainsheetrig::ChainSheetRig<CSheetFilter, CFilters>
{
    Rig() : ChainSheetRig(std::make_unique<CImageFilters>(), &CreateEffectSheet) {}
    QComboBox* Categories() const { return sheet->GetPageChooser()->GetCategoryCombo(); }
    // The pages the chooser lists under a category.
    std::vector<int> PagesOf(const QString& category) const
    {
        Categories()->setCurrentIndex(Categories()->findText(category));
        QListWidget* list = sheet->GetPageChooser()->GetPageList();
        std::vector<int> pages;
        for (int i = 0; i < list->count(); ++i)
            pages.push_back(list->item(i)->data(Qt::UserRole).toInt());
        return pages;
    }
};

class NewEffect : public ::testing::Test
{
protected:
    void SetUp() override { AddTheRows(); }
};

} // namespace

TEST_F(NewEffect, ItsGroupListsItAfterTheGroupsEffectsAndANewGroupComesLast)
{
    const int count = effectid::Count;
    const std::vector<EffectGroup> groups = EffectGroups();
    ASSERT_EQ(groups.size(), 9u);
    EXPECT_STREQ(groups[1].name, "Blur");
    EXPECT_EQ(groups[1].ids.back(), kDimId);
    EXPECT_EQ(groups[1].ids.size(), 8u); // Despeckle .. Motion Blur, then Dim
    EXPECT_STREQ(groups[8].name, "Test Tints");
    EXPECT_EQ(groups[8].ids, std::vector<int>{kTintId});

    Rig rig;
    ASSERT_EQ(rig.sheet->GetPageCount(), count + 2);
    QComboBox* combo = rig.Categories();
    ASSERT_EQ(combo->count(), 10);
    EXPECT_EQ(combo->itemText(2), "Blur");
    EXPECT_EQ(combo->itemText(9), "Test Tints");
    const std::vector<int> blur = rig.PagesOf("Blur");
    ASSERT_EQ(blur.size(), 8u);
    EXPECT_EQ(blur.front(), effectid::Despeckle - effectid::First);
    EXPECT_EQ(blur.back(), count); // Dim's page follows the built-in effects' pages
    EXPECT_EQ(rig.PagesOf("Test Tints"), std::vector<int>{count + 1});
    EXPECT_EQ(rig.PagesOf("All").size(), size_t(count + 2));
    auto* page = dynamic_cast<CPageFilterImageCommon*>(rig.sheet->GetPage(count));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->EffectId, kDimId);
}

TEST_F(NewEffect, ItsPageIsTheCommonPageWithItsParameterOrNoOptions)
{
    std::unique_ptr<CPropertyPage> dim(CreateEffectPage(kDimId));
    auto* common = dynamic_cast<CPageFilterImageCommon*>(dim.get());
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->HasOptions());
    std::unique_ptr<CPropertyPage> tint(CreateEffectPage(kTintId));
    EXPECT_NE(dynamic_cast<CPageFilterNoOptionsImage*>(tint.get()), nullptr);

    Rig rig;
    rig.sheet->SetActivePage(effectid::Count);
    QApplication::processEvents();
    CPropertyPage* page = rig.sheet->GetPage(effectid::Count);
    auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItem(IDC_GROUP1_EDIT));
    auto* slider = qobject_cast<QSlider*>(page->GetDlgItem(IDC_GROUP1_SLIDER));
    ASSERT_TRUE(edit && slider);
    EXPECT_EQ(edit->text(), "60"); // the value the row's processor starts with
    EXPECT_EQ(std::pair(slider->minimum(), slider->maximum()), std::pair(0, 100));
    EXPECT_EQ(page->GetDlgItem(IDC_GROUP2_EDIT), nullptr);
}

TEST_F(NewEffect, ItsTypedValueIsStoredUnderTheProcessorsNameAndLoadsBack)
{
    const QString path = testsupport::TempPath("dim.qve");
    {
        Rig rig;
        rig.sheet->SetActivePage(effectid::Count);
        QApplication::processEvents();
        auto* edit = qobject_cast<QLineEdit*>(rig.sheet->GetActivePage()->GetDlgItem(IDC_GROUP1_EDIT));
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "35");
        rig.Press(IDC_CHAIN_ADD);
        ASSERT_EQ(rig.collection->GetCount(), 1);
        ASSERT_TRUE(rig.collection->ExportToFile(path));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("Level")) << stored.constData();

    CImageFilters loaded;
    ASSERT_TRUE(loaded.ImportFromFile(path));
    ASSERT_EQ(loaded.GetCount(), 1);
    auto* filter = dynamic_cast<const CFilterImage*>(loaded.GetFilter(0));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetFilterId(), kDimId);
    auto* dim = dynamic_cast<FCPixelTestDim*>(filter->GetProcessor());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->GetLevel(), 35);

    // The catalogue makes it, and a stored level out of the processor's range is brought back in.
    auto made = CreateEffectProcessor(kDimId);
    ASSERT_NE(dynamic_cast<FCPixelTestDim*>(made.get()), nullptr);
    const std::string key = "Test\\Dim";
    ASSERT_TRUE(FCPixelTestDim(250).SaveToRegistry(key));
    ASSERT_TRUE(made->LoadFromRegistry(key));
    EXPECT_EQ(static_cast<FCPixelTestDim&>(*made).GetLevel(), 100);
}
