// The effect sheet as a user drives it: pages bound to the Default filters by effect, the chain
// panel's buttons and clicks keeping list and chain in step and telling the parent, a chain entry
// shown without being rewritten, the common page's table of controls and values, and the custom
// filter file.

#include "effects/AutoLevels.h"
#include "effects/Blur.h"
#include "effects/CustomFilterFile.h"
#include "effects/DisplacementPattern.h"
#include "effects/Distort.h"
#include "effects/Neighbourhood.h"
#include "effects/Ids.h"
#include "effects/LookupTableAdjust.h"
#include "filters/CFilter.h"
#include "filters/CFilters.h"
#include "filters/EffectCatalogue.h"
#include "filters/EffectDescriptors.h"
#include "filters/CVideoFilterCaption.h"
#include "capture/VideoLists.h"
#include "options/CNameTemplate.h"
#include "pages/CDlgFilterCaption.h"
#include "pages/CDlgImageList.h"
#include "pages/CPageFilter.h"
#include "pages/CPageFilterCaption.h"
#include "pages/CPageFilterImageCommon.h"
#include "pages/CPageResult.h"
#include "pages/CSheetFilter.h"
#include "pages/EffectOptionPages.h"
#include "pages/Ids.h"
#include "pages/ProfileSheets.h"
#include "pages/VideoFilterPages.h"
#include "resources/Ids.h"
#include "platform/gdiplus/GdiDC.h"
#include "resources/StringTable.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/pages/ChainSheetRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace pages_ids;
using testsupport::AnswerPrompts;

namespace {

// The first test uses this table to decide which pages must be exactly CPageFilterNoOptionsImage,
// and a later one builds a processor for each id in it. An effect that gains options has to leave
// the table at the same time as its page class changes, or the first test fails for that id.
constexpr int kNoOptionIds[] = {19015, 19022, 19023, 19033, 19034, 19035, 19036,
                                19043, 19051, 19052, 19064, 19065, 19067, 19068};
// The effects whose own pages are still to come; here the common page without a row.


bool Contains(const int* first, const int* last, int id)
{
    // The range is half open, as std::find expects: last points one past the final id, so finding
    // nothing gives back last and the answer is false. An empty range is also false.
    return std::find(first, last, id) != last;
}

// An embedded effect sheet (an image one unless told) on its own collection, shown.
struct Rig : chainsheetrig::ChainSheetRig<CSheetFilter, CFilters>
{
    // The collection is moved into the base class, which builds the sheet on it through
    // CreateEffectSheet. A test that wants entries in the chain from the start adds them to the
    // list before handing it over, since its own pointer is empty afterwards.
    explicit Rig(std::unique_ptr<CFilters> list = std::make_unique<CImageFilters>())
        : ChainSheetRig(std::move(list), &CreateEffectSheet)
    {
    }
    // The page is chosen by a mouse click on the navigation list, so the sheet's own handling of a
    // page change is run. A failed ASSERT in here ends the helper alone; the calling test goes on.
    void ShowPage(int page) const
    {
        QListWidget* names = sheet->GetNavigationControl();
        // An item scrolled out of sight has its rectangle outside the viewport, and a click there
        // would miss it. With 64 pages this scroll has to come before the rectangle is asked for.
        names->scrollToItem(names->item(page));
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                          names->visualItemRect(names->item(page)).center());
        ASSERT_EQ(sheet->GetActiveIndex(), page);
    }
    // Types the value into the active page's first value group, as a user would.
    void Type(int value) const
    {
        // Which control is found depends on the active page, so ShowPage or ClickEntry has to come
        // first. A page without a first value group, or with another kind of control under that
        // id, fails the next check.
        auto* edit = qobject_cast<QLineEdit*>(sheet->GetActivePage()->GetDlgItem(IDC_GROUP1_EDIT));
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        // Selecting the old text makes the first digit replace it. The digits then arrive one by
        // one, so the page sees the values in between too: 33 passes through 3, and 150 through 1
        // and 15.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::number(value));
    }
    // After every step: item i is entry i, and the parent was last told the chain's names.
    void ExpectInStep() const
    {
        // Three things are compared here: the list widget, the collection and the last message to
        // the parent. The counts are asserted first, so the loop doesn't ask for names of entries
        // that the collection lacks.
        QListWidget* list = List();
        ASSERT_EQ(list->count(), filters->GetCount());
        for (int i = 0; i < list->count(); ++i) {
            QString name;
            sheet->GetEntryName(name, i);
            EXPECT_EQ(list->item(i)->text(), name) << "item " << i;
            // The item carries the index of the page that edits its entry, not its own row, so two
            // Box Blur entries hold the same number.
            EXPECT_EQ(list->item(i)->data(Qt::UserRole).toInt(), sheet->ResultToPageIndex(i));
        }
        // GetDescriptions fills both strings, but the parent is told the names alone, so lines is
        // not looked at.
        QString names, lines;
        filters->GetDescriptions(names, lines);
        // Calling back() on an empty vector is undefined, so this has to stop the helper before
        // the next check. It also means the helper suits just those moments when the parent has
        // been told something at least once.
        ASSERT_FALSE(parent.descriptions.empty());
        EXPECT_EQ(parent.descriptions.back(), "Effect > " + names);
        EXPECT_EQ(parent.tabs.back(), 1);
    }
    // In a QListWidget the current row and the selection are separate, and a row can stay current
    // with nothing selected. The selection is therefore asked first, and -1 stands for none.
    int Selected() const
    {
        return List()->selectedItems().isEmpty() ? -1 : List()->currentRow();
    }

    // A plain pointer for the tests to look through; ownership stays with the base class. It can
    // be set here because the base part of the rig, with the collection in it, is built before
    // this member.
    CFilters* const filters = collection.get();
};

// Pages stand in the order of the effect ids, so the offset from the first id is the page index
// and also the index of the default filter. The first test below checks this order through
// captions and filters. With 64 effects the result runs from 0 to 63.
int PageOf(int id)
{
    return id - effectid::First;
}

// The value a chain entry holds: box size, gamma as a percentage, mosaic block.
int ValueOf(const CFilter* filter)
{
    // A null filter, or one that isn't an image filter, leaves p null. The casts below then give
    // null as well, and the result is -1, the same as for an effect this function has no case for.
    auto* image = dynamic_cast<const CFilterImage*>(filter);
    FCSinglePixelProcessBase* p = image ? image->GetProcessor() : nullptr;
    if (auto* box = dynamic_cast<FCPixelBlur_Box*>(p))
        return box->GetBlockSize();
    // The processor stores the inverse of gamma, so the percentage has to be worked back: 150 is
    // held as about 0.6667, and 100 / 0.6667 gives 150 again. The rounding matters because the
    // quotient can land a hair below the whole number.
    if (auto* gamma = dynamic_cast<FCPixelGamma*>(p))
        return int(std::lround(100.0 / gamma->GetInverseGamma()));
    if (auto* mosaic = dynamic_cast<FCPixelMosaic*>(p))
        return mosaic->GetBlock();
    return -1;
}

// Turns the whole chain into bytes, so that two states can be compared in everything the file
// format holds and not just in the values ValueOf knows. EXPECT is used because ASSERT can't be
// used in a function that returns a value. After a failed open the array is empty, but the failure
// has been reported by then.
QByteArray ExportedChain(CFilters& filters, const QString& name)
{
    const QString path = testsupport::TempPath(name);
    EXPECT_TRUE(filters.ExportToFile(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

// Image and text sheets each get their own rig in a block of their own, so the first sheet is gone
// before the second is made.
TEST(EffectSheet, EachModeBindsEveryPageToTheDefaultFilterOfItsEffect)
{
    {
        Rig rig;
        CSheetFilter& sheet = *rig.sheet;
        ASSERT_EQ(sheet.GetPageCount(), 64);
        for (int page = 0; page < 64; ++page) {
            // The effect id is also the id of the string that holds the page's caption, so one
            // number ties together page, caption and default filter.
            const int id = effectid::First + page;
            auto* p = dynamic_cast<CPageFilter*>(sheet.GetPage(page));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetCaption(), LoadStringText(UINT(id))) << id;
            EXPECT_EQ(p->GetFilter(), rig.filters->GetDefaultFilter(page)) << id;
            // The three kinds exclude one another: a page is the plain one without options, one
            // derived from CPageFilterImageOptions, or the common page. The checks below fail if
            // an id falls into two of them or into none.
            const bool noOptions = Contains(std::begin(kNoOptionIds), std::end(kNoOptionIds), id);
            const bool own = dynamic_cast<CPageFilterImageOptions*>(p) != nullptr;
            // typeid asks for the exact class. A dynamic_cast would also accept a class derived
            // from CPageFilterNoOptionsImage.
            EXPECT_EQ(typeid(*p) == typeid(CPageFilterNoOptionsImage), noOptions) << id;
            EXPECT_EQ(dynamic_cast<CPageFilterImageCommon*>(p) != nullptr, !noOptions && !own) << id;
            EXPECT_EQ(sheet.GetPageImage(page), page);
        }
        EXPECT_TRUE(sheet.HasPreview());
        // A change on page i changes Default[i] alone.
        std::vector<QByteArray> before;
        for (int i = 0; i < 64; ++i)
            before.push_back(QByteArray::number(qulonglong(rig.filters->GetDefaultFilter(i))));
        rig.ShowPage(PageOf(effectid::Mosaic));
        rig.Type(33);
        // Box Blur is looked at as the neighbour that must not move: it keeps its starting 2 while
        // Mosaic goes to 33.
        EXPECT_EQ(ValueOf(rig.filters->GetDefaultFilter(PageOf(effectid::Mosaic))), 33);
        EXPECT_EQ(ValueOf(rig.filters->GetDefaultFilter(PageOf(effectid::BoxBlur))), 2);
        // Typing on a page with no entry selected edits the default filter and adds nothing to the
        // chain; an entry comes from Add or from a double click in the chooser.
        EXPECT_EQ(rig.filters->GetCount(), 0);
    }
    {
        // The text sheet has a single page, and PageOf doesn't apply to it: its index 0 is the
        // caption, not the first image effect.
        Rig rig(std::make_unique<CTextFilters>());
        ASSERT_EQ(rig.sheet->GetPageCount(), 1);
        EXPECT_EQ(dynamic_cast<CPageFilter*>(rig.sheet->GetPage(0))->GetFilter(),
                  rig.filters->GetDefaultFilter(0));
        EXPECT_FALSE(rig.sheet->HasPreview());
        // Only an image effect sheet offers preview, load and save.
        for (int id : {IDC_CHAIN_PREVIEW, IDC_CHAIN_LOAD, IDC_CHAIN_SAVE})
            EXPECT_FALSE(rig.Button(id)->isVisible()) << id;
        // Being hidden and being disabled are separate states of a widget, so the preview button
        // is checked for both.
        EXPECT_FALSE(rig.Button(IDC_CHAIN_PREVIEW)->isEnabled());
    }
}

// The text profiles' caption page: the naming method enables what it uses (the prefix text only
// with the prefix on), every change reaches the caption filter, the digit count is stored as its
// index and the sample shows the caption the template makes.
TEST(EffectSheet, TheTextCaptionPageEnablesWhatItsMethodUsesAndEditsTheCaption)
{
    Rig rig(std::make_unique<CTextFilters>());
    auto* page = dynamic_cast<CPageFilterCaption*>(rig.sheet->GetPage(0));
    ASSERT_NE(page, nullptr);
    // The template is fetched once and read after every click below, so the test relies on the
    // page working on this same template throughout.
    CNameTemplate* t = page->Template();
    ASSERT_NE(t, nullptr);
    auto item = [&](int id) { return page->GetDlgItem(id); };
    // On the box or the round itself: a check may reach across the page.
    auto click = [&](int id) {
        auto* button = qobject_cast<QAbstractButton*>(item(id));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    };
    // The template is changed directly, which the controls don't notice. UpdateData(FALSE) carries
    // the values to the controls, and RefreshControls then works out again which of them are
    // enabled. Without both calls the checks below would look at the state from before.
    t->ComponentEnabled[CNameTemplate::SlotPrefix] = 0;
    t->FileNamingMethod = 0;
    page->UpdateData(FALSE);
    page->RefreshControls();
    EXPECT_FALSE(item(IDC_CAPTION_FIXED_TEXT)->isEnabled());
    EXPECT_FALSE(item(IDC_CAPTION_PREFIX)->isEnabled());

    click(IDC_CAPTION_AUTOMATIC);
    // The stored method is 1 for fixed text and 2 for automatic, while 0, set above, enables
    // neither group. The numbers are written out so that a change in the order of the radio
    // buttons shows up here.
    EXPECT_EQ(t->FileNamingMethod, 2);
    EXPECT_TRUE(item(IDC_CAPTION_PREFIX)->isEnabled());
    EXPECT_FALSE(item(IDC_CAPTION_PREFIX_TEXT)->isEnabled()) << "the prefix is off";
    click(IDC_CAPTION_PREFIX);
    EXPECT_EQ(t->ComponentEnabled[CNameTemplate::SlotPrefix], 1);
    EXPECT_TRUE(item(IDC_CAPTION_PREFIX_TEXT)->isEnabled());

    // A click toggles the box, so it is sent just when the number is off. Clicking without asking
    // would switch the number off on a template that starts with it on.
    if (!qobject_cast<QCheckBox*>(item(IDC_CAPTION_NUMBER))->isChecked())
        click(IDC_CAPTION_NUMBER);
    auto* digits = qobject_cast<QComboBox*>(item(IDC_CAPTION_DIGITS));
    // QComboBox sends activated for a choice made by the user and not for setCurrentIndex, so the
    // signal is emitted by hand. The index has to be set first, because the page may read it from
    // the control.
    digits->setCurrentIndex(3);
    emit digits->activated(3); // "4"
    EXPECT_EQ(t->Number().m_nDigits, 3);
    QString sample;
    t->PreviewName(sample);
    EXPECT_EQ(qobject_cast<QLineEdit*>(item(IDC_CAPTION_SAMPLE))->text(), sample);
    // The picture is kept for a person to look at; nothing compares it.
    rig.parent.GetSafeHwnd()->grab().save(testsupport::ArtifactPath("page-text-caption.png"));

    click(IDC_CAPTION_FIXED);
    EXPECT_EQ(t->FileNamingMethod, 1);
    EXPECT_TRUE(item(IDC_CAPTION_FIXED_TEXT)->isEnabled());
    EXPECT_FALSE(item(IDC_CAPTION_PREFIX)->isEnabled());
}

namespace {

// The pixels of the picture in the rectangle that are near the colour.
int CountNear(const QImage& picture, const QRect& area, QRgb colour)
{
    // The differences of the three channels are added up, and the sum is compared with 40. The
    // addition binds tighter than the comparison, so n grows by 1 or 0. Against pure red, (240,
    // 10, 10) differs by 15 + 10 + 10 = 35 and counts, while white differs by 510 and doesn't. The
    // slack lets slightly blended pixels count.
    int n = 0;
    // Clipping keeps pixel() inside the picture, so a caller may pass an area larger than it, as
    // the watermark test does with 1000 by 1000. If nothing overlaps, the loops don't run and the
    // result is 0.
    const QRect r = area & picture.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                     std::abs(qBlue(p) - qBlue(colour)) < 40;
        }
    return n;
}

// The click goes near the left edge at half height, where a check box or radio button has its
// mark, because the control can be much wider than its text. A control that is missing or isn't a
// button fails here, but the calling test goes on.
void ClickButton(CWnd* page, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

// The video profiles' pages: the caption page edits the caption filter and previews the product
// name in its font, colours and place while the caption asks at capture time; a chosen font
// reaches the chain with the next change; the watermark page takes a picture and previews it at
// its anchor.
TEST(EffectSheet, TheVideoPagesEditTheCaptionAndWatermarkAndPreviewThem)
{
    Rig rig(std::make_unique<CVideoFilters>());
    ASSERT_EQ(rig.sheet->GetPageCount(), 2);
    auto* captionPage = dynamic_cast<CPageVideoFilterCaption*>(rig.sheet->GetPage(0));
    auto* watermarkPage = dynamic_cast<CPageVideoFilterWatermark*>(rig.sheet->GetPage(1));
    ASSERT_NE(captionPage, nullptr);
    ASSERT_NE(watermarkPage, nullptr);
    EXPECT_EQ(captionPage->GetFilter(), rig.filters->GetDefaultFilter(0));
    EXPECT_EQ(watermarkPage->GetFilter(), rig.filters->GetDefaultFilter(1));

    // The caption asks at capture time; the chain holds it.
    CVideoFilterCaption* caption = captionPage->Caption();
    ASSERT_NE(caption, nullptr);
    // Method 0 asks for the name at capture time, and "kept" is a marker in a field this method
    // doesn't show. The checks further down use it to prove that neither the preview nor saving
    // the page writes over the stored name.
    caption->GetTemplate().FileNamingMethod = 0;
    caption->GetTemplate().Filename = "kept";
    caption->Direction = 0;
    // The controls have to take over the values set directly above. Otherwise a later save from
    // the controls could bring the old ones back.
    captionPage->UpdateData(FALSE);
    rig.Press(IDC_CHAIN_ADD);
    ASSERT_EQ(rig.filters->GetCount(), 1);
    // Clicking the entry shows a copy of it on the page.
    rig.ClickEntry(0);
    // The page now works on a copy of the entry, so the pointer fetched before the click no longer
    // stands for what the page edits and has to be fetched again.
    caption = captionPage->Caption();
    ASSERT_NE(caption, nullptr);
    // The entry is looked up at every use instead of being kept as a pointer, so each check reads
    // what the chain holds at that moment, even if a change on the page put a new object in its
    // place.
    auto entry = [&] { return dynamic_cast<CVideoFilterCaption*>(rig.filters->GetFilter(0)); };
    ASSERT_NE(entry(), nullptr);
    ASSERT_NE(entry(), caption);
    EXPECT_EQ(qobject_cast<QLineEdit*>(captionPage->GetDlgItem(IDC_VIDEO_NAMING))->text(),
              "Prompt for File Name");

    // The preview is the product name drawn by the caption itself, top left in the text colour.
    const QImage face = captionPage->RenderPreview();
    ASSERT_FALSE(face.isNull());
    {
        // The expected picture is made from a clone, so the caption on the page isn't touched.
        // Method 1 draws Filename as fixed text, which puts the product name where the real
        // caption would ask the user.
        auto quorvex = std::unique_ptr<CVideoFilterCaption>(
            static_cast<CVideoFilterCaption*>(caption->Clone().release()));
        quorvex->GetTemplate().FileNamingMethod = 1;
        quorvex->GetTemplate().Filename = "Quorvex";
        Gdiplus::Bitmap expected(face.width(), face.height(), Gdiplus::PixelFormat32bppARGB);
        // The background has to match the preview's white exactly, as the two pictures are
        // compared pixel by pixel, edges of the letters included.
        expected.Surface().fill(Qt::white);
        CDC dc(&expected);
        // The caption is prepared for a device context and a size before it draws, and Release
        // follows the drawing. Prepare and Draw get the same width and height, those of the
        // preview.
        ASSERT_TRUE(quorvex->Prepare(&dc, face.width(), face.height()));
        quorvex->Draw(&dc, face.width(), face.height());
        quorvex->Release();
        // QImage treats pictures in different formats as unequal even when they look the same, so
        // both are brought to one format first.
        EXPECT_EQ(face.convertToFormat(QImage::Format_ARGB32),
                  expected.Surface().convertToFormat(QImage::Format_ARGB32));
    }
    const QRect left(0, 0, face.width() / 2, face.height() / 2);
    // The right part takes what the left leaves over, so an odd width loses no column: 101 gives
    // 50 on the left and 51 on the right. Both areas cover just the upper half.
    const QRect right(face.width() / 2, 0, face.width() - face.width() / 2, face.height() / 2);
    EXPECT_GT(CountNear(face, left, qRgb(255, 0, 0)), 20);
    EXPECT_EQ(CountNear(face, right, qRgb(255, 0, 0)), 0);
    // Drawing the preview uses another method and name, and neither may stay behind in the caption
    // that the page edits.
    EXPECT_EQ(caption->GetTemplate().FileNamingMethod, 0);
    EXPECT_EQ(caption->GetTemplate().Filename, "kept");

    // "Top right" moves it; the entry follows the change.
    ClickButton(captionPage, IDC_VIDEO_CAPTION_POSITION + 2);
    // The position buttons have consecutive ids, and the offset from the first one is the stored
    // Direction: 0 is top left and 2 is top right.
    EXPECT_EQ(caption->Direction, 2);
    EXPECT_EQ(entry()->Direction, 2);
    const QImage moved = captionPage->RenderPreview();
    EXPECT_EQ(CountNear(moved, left, qRgb(255, 0, 0)), 0);
    EXPECT_GT(CountNear(moved, right, qRgb(255, 0, 0)), 20);

    // A chosen font shows at once and reaches the chain with the next change; saving the page
    // leaves the caption's text as it was.
    AnswerPrompts prompts([](const PromptRequest& request) {
        PromptAnswer answer;
        if (request.kind == PromptRequest::Font) {
            answer.result = IDOK;
            QFont font("DejaVu Sans");
            font.setPixelSize(40);
            font.setBold(true);
            answer.text = font.toString();
        }
        return answer;
    });
    QTest::mouseClick(qobject_cast<QAbstractButton*>(captionPage->GetDlgItem(IDC_VIDEO_FONT)), Qt::LeftButton);
    ASSERT_EQ(prompts.Of(PromptRequest::Font).size(), 1u);
    // A negative lfHeight gives the height of the characters themselves, without the internal
    // leading, so 40 pixels become -40.
    EXPECT_EQ(caption->GetLogFont().lfHeight, -40);
    EXPECT_STREQ(caption->GetLogFont().lfFaceName, "DejaVu Sans");
    EXPECT_NE(entry()->GetLogFont().lfHeight, -40) << "a font alone is no change";
    // The larger bold letters must cover more than twice as many red pixels as the first font did
    // in the same place, which shows that the preview really uses the new font.
    EXPECT_GT(CountNear(captionPage->RenderPreview(), right, qRgb(255, 0, 0)),
              2 * CountNear(moved, right, qRgb(255, 0, 0)));
    // Switching the shadow on is the next change that carries the page's caption to the chain, so
    // the font has to arrive in the entry together with it.
    ClickButton(captionPage, IDC_VIDEO_DROP_SHADOW);
    EXPECT_EQ(caption->UseShadow, 1);
    EXPECT_EQ(entry()->GetLogFont().lfHeight, -40);
    EXPECT_EQ(entry()->GetTemplate().Filename, "kept");
    EXPECT_EQ(entry()->GetTemplate().FileNamingMethod, 0);
    rig.parent.GetSafeHwnd()->grab().save(testsupport::ArtifactPath("page-video-caption.png"));

    // The watermark: a picture typed in shows at the top left, then at the bottom right.
    const QString picture = testsupport::TempPath("video-watermark.png");
    // 30 by 20 pixels are 600, the exact count expected below. It comes out only if the picture is
    // drawn at its own size, fully inside the preview and without blending.
    QImage blue(30, 20, QImage::Format_ARGB32);
    blue.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(blue.save(picture));
    rig.ShowPage(1);
    CWatermarkOptions* watermark = watermarkPage->Watermark();
    ASSERT_NE(watermark, nullptr);
    EXPECT_EQ(CountNear(watermarkPage->RenderPreview(), QRect(0, 0, 1000, 1000), qRgb(0, 0, 255)), 0)
        << "no picture, nothing drawn";
    // Full opacity keeps the blue unmixed with the background, as CountNear would miss a paler
    // blue. The value is then pushed to the controls, so that typing the path below doesn't bring
    // the old opacity back from them.
    watermark->Alpha = 255;
    watermarkPage->UpdateData(FALSE);
    auto* path = qobject_cast<QLineEdit*>(watermarkPage->GetDlgItem(IDC_EFFECT_IMAGE_PATH));
    ASSERT_NE(path, nullptr);
    // The path arrives letter by letter, so the page has to put up with names of files that don't
    // exist until the last letter is in.
    QTest::keyClicks(path, picture);
    EXPECT_EQ(watermark->m_strWatermark, picture);
    QImage shown = watermarkPage->RenderPreview();
    EXPECT_EQ(CountNear(shown, QRect(0, 0, 30, 20), qRgb(0, 0, 255)), 600);
    ClickButton(watermarkPage, IDC_ANCHOR_FIRST + 8);
    // The anchor buttons also have consecutive ids; offset 8 is the bottom right corner.
    EXPECT_EQ(watermark->Direction, 8u);
    shown = watermarkPage->RenderPreview();
    EXPECT_EQ(CountNear(shown, QRect(0, 0, 30, 20), qRgb(0, 0, 255)), 0);
    EXPECT_EQ(CountNear(shown, QRect(shown.width() - 30, shown.height() - 20, 30, 20), qRgb(0, 0, 255)), 600);
    rig.parent.GetSafeHwnd()->grab().save(testsupport::ArtifactPath("page-video-watermark.png"));
    // The opacity group stores 0..255.
    auto* opacity = qobject_cast<QLineEdit*>(watermarkPage->GetDlgItem(IDC_GROUP1_EDIT));
    opacity->selectAll();
    QTest::keyClicks(opacity, "128");
    // UpdateData(TRUE) reads the controls back and gives false if a value is refused, so this also
    // proves that 128 lies within the range of the group.
    ASSERT_TRUE(watermarkPage->UpdateData(TRUE));
    EXPECT_EQ(watermark->Alpha, 128);
}

// The chooser filters the pages by category. Each row below gives a name and the first and last
// page index, both included.
TEST(EffectSheet, ThePageChooserOffersTheNineCategoriesWithTheirPages)
{
    struct Row
    {
        const char* name;
        int first, last;
    };
    // After "All", the categories follow one another without a gap or an overlap from 0 to 63. An
    // effect inserted in the middle therefore moves the bounds of the rows after it as well as the
    // end of "All".
    const Row rows[] = {{"All", 0, 63},      {"Artistic", 0, 8}, {"Blur", 9, 15},
                        {"Color Effects", 16, 32}, {"Distort", 33, 45}, {"Edge", 46, 52},
                        {"Light", 53, 54},   {"Painting", 55, 57}, {"Transform", 58, 63}};
    Rig rig;
    QComboBox* combo = rig.sheet->GetPageChooser()->GetCategoryCombo();
    QListWidget* pages = rig.sheet->GetPageChooser()->GetPageList();
    ASSERT_EQ(combo->count(), 9);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(combo->itemText(c), rows[c].name);
        combo->setCurrentIndex(c);
        // Both ends count, so Blur with 9 to 15 has to list 15 - 9 + 1 = 7 pages. The assert keeps
        // the loop below from comparing a list of the wrong length.
        ASSERT_EQ(pages->count(), rows[c].last - rows[c].first + 1) << rows[c].name;
        for (int i = 0; i < pages->count(); ++i)
            EXPECT_EQ(pages->item(i)->data(Qt::UserRole).toInt(), rows[c].first + i);
    }
}

// One table of what a user does on the chain panel; the chain after the case, and the selected
// row. Entries are named and valued (box size, gamma percent, mosaic block).
enum class Act
{
    Page,   // show the page of the effect (arg)
    Type,   // type the value (arg) into the page's first group
    Add,
    Remove,
    Up,
    Down,
    Reset,
    Click,  // click chain entry (arg)
    DoubleClick,
    ChooserDoubleClick, // double-click the active page's icon in the chooser
};

// What arg means depends on the act: an effect id for Page, a value for Type and a row for the two
// entry clicks. The others ignore it, so it can be left out and is then 0.
struct Step
{
    Act act;
    int arg = 0;
};

// An expected entry. The value is compared with ValueOf, which knows Box Blur, Gamma and Mosaic;
// an entry of another effect would have to expect -1.
struct Entry
{
    int id;
    int value;
};

struct ClickCase
{
    // The name becomes part of the test's name in GoogleTest, so it must be unique within the
    // suite and made of letters and digits.
    const char* name;
    std::vector<Step> steps;
    std::vector<Entry> chain;
    // The row expected to be selected at the end, or -1 for none.
    int selected;
};

// GoogleTest finds this function by its name and uses it to show the parameter of a failing case;
// without it the output would be the raw bytes of the struct.
void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChainPanelClicks : public testing::TestWithParam<ClickCase>
{
};

// Plays the steps on a fresh sheet and checks after each chain action that list, chain and parent
// agree. The content of the chain and the selected row are compared once, at the end.
TEST_P(ChainPanelClicks, ListAndChainStayInStep)
{
    const ClickCase& c = GetParam();
    Rig rig;
    for (const Step& s : c.steps) {
        switch (s.act) {
        case Act::Page: rig.ShowPage(PageOf(s.arg)); break;
        case Act::Type: rig.Type(s.arg); break;
        case Act::Add: rig.Press(IDC_CHAIN_ADD); break;
        case Act::Remove: rig.Press(IDC_CHAIN_REMOVE); break;
        case Act::Up: rig.Press(IDC_CHAIN_UP); break;
        case Act::Down: rig.Press(IDC_CHAIN_DOWN); break;
        case Act::Reset: rig.Press(IDC_CHAIN_RESET); break;
        case Act::Click: rig.ClickEntry(s.arg); break;
        case Act::DoubleClick: rig.ClickEntry(s.arg, true); break;
        case Act::ChooserDoubleClick: {
            QListWidget* icons = rig.sheet->GetPageChooser()->GetPageList();
            QListWidgetItem* item = nullptr;
            // The item is looked up by the page index it carries and not by its row, because the
            // rows depend on the category the chooser is showing.
            for (int i = 0; i < icons->count(); ++i)
                if (icons->item(i)->data(Qt::UserRole).toInt() == rig.sheet->GetActiveIndex())
                    item = icons->item(i);
            ASSERT_NE(item, nullptr);
            icons->scrollToItem(item);
            const QPoint at = icons->visualItemRect(item).center();
            // A user's double click begins with an ordinary click, so that one is sent first at
            // the same spot.
            QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(icons->viewport(), Qt::LeftButton, {}, at);
            break;
        }
        }
        // Showing a page or typing a value isn't an action on the chain panel. A case may begin
        // with either, at a point where the parent need not have been told anything yet, and
        // ExpectInStep would then fail.
        if (s.act != Act::Page && s.act != Act::Type)
            rig.ExpectInStep();
    }
    // The sizes must match before the loop, since it uses the result of GetFilter without asking
    // whether the entry exists.
    ASSERT_EQ(rig.filters->GetCount(), int(c.chain.size()));
    for (size_t i = 0; i < c.chain.size(); ++i) {
        EXPECT_EQ(rig.filters->GetFilter(int(i))->GetFilterId(), c.chain[i].id) << "entry " << i;
        EXPECT_EQ(ValueOf(rig.filters->GetFilter(int(i))), c.chain[i].value) << "entry " << i;
    }
    EXPECT_EQ(rig.Selected(), c.selected);
}

constexpr int kBox = effectid::BoxBlur;
constexpr int kGamma = effectid::Gamma;
constexpr int kMosaic = effectid::Mosaic;

// The common start of many cases: Box Blur 2, Gamma 100 and Mosaic 10 in rows 0 to 2, at their
// starting values. It is filled at run time, so it has to stand above the cases that copy it.
const std::vector<Step> kThree = {{Act::Page, kBox}, {Act::Add}, {Act::Page, kGamma}, {Act::Add},
                                  {Act::Page, kMosaic}, {Act::Add}};

// The first list is taken by value, so the steps are added to a copy and kThree stays as it is for
// the next case.
std::vector<Step> Then(std::vector<Step> steps, std::initializer_list<Step> more)
{
    steps.insert(steps.end(), more);
    return steps;
}

// Adding selects the new entry, and typing then edits it. In the last case, typing 9 thus turns
// entry 0 from 6 to 9 before the second Add copies it, and typing 3 after the click leaves 3 and
// 9. In UpAndDownSwap, Box, Gamma, Mosaic becomes Box, Mosaic, Gamma and then Mosaic, Box, Gamma;
// the selection goes with the moved Box Blur to row 1. After a removal the entry that moves up
// into the row is selected, or the new last one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainPanelClicks,
    testing::Values(
        // The selected Box Blur entry follows its page; a change on Gamma leaves it.
        ClickCase{"BoxBlurVsGamma",
                  {{Act::Page, kBox}, {Act::Add}, {Act::Type, 5}, {Act::Page, kGamma}, {Act::Type, 150}},
                  {{kBox, 5}},
                  0},
        ClickCase{"AddTwiceGivesTwoCopies",
                  {{Act::Page, kBox}, {Act::Type, 4}, {Act::Add}, {Act::Add}, {Act::Type, 7}},
                  {{kBox, 4}, {kBox, 7}},
                  1},
        ClickCase{"RemoveLastSelectsTheNewLast",
                  Then(kThree, {{Act::Click, 2}, {Act::Remove}}),
                  {{kBox, 2}, {kGamma, 100}},
                  1},
        ClickCase{"RemoveFirstSelectsTheNextFirst",
                  Then(kThree, {{Act::Click, 0}, {Act::Remove}}),
                  {{kGamma, 100}, {kMosaic, 10}},
                  0},
        ClickCase{"RemoveOnlyLeavesNothingSelected",
                  {{Act::Page, kBox}, {Act::Add}, {Act::Remove}},
                  {},
                  -1},
        ClickCase{"UpAtTheStartDoesNothing",
                  Then(kThree, {{Act::Click, 0}, {Act::Up}}),
                  {{kBox, 2}, {kGamma, 100}, {kMosaic, 10}},
                  0},
        ClickCase{"DownAtTheEndDoesNothing",
                  Then(kThree, {{Act::Click, 2}, {Act::Down}}),
                  {{kBox, 2}, {kGamma, 100}, {kMosaic, 10}},
                  2},
        ClickCase{"UpAndDownSwap",
                  Then(kThree, {{Act::Click, 2}, {Act::Up}, {Act::Click, 0}, {Act::Down}}),
                  {{kMosaic, 10}, {kBox, 2}, {kGamma, 100}},
                  1},
        ClickCase{"DoubleClickRemoves",
                  Then(kThree, {{Act::DoubleClick, 1}}),
                  {{kBox, 2}, {kMosaic, 10}},
                  1},
        ClickCase{"ResetEmptiesTheChain", Then(kThree, {{Act::Reset}}), {}, -1},
        ClickCase{"TheChoosersDoubleClickAdds",
                  {{Act::Page, kMosaic}, {Act::Type, 50}, {Act::ChooserDoubleClick}},
                  {{kMosaic, 50}},
                  0},
        // Clicking an entry shows its values on its page; the page then edits that entry.
        ClickCase{"ClickingAnEntryShowsItAndItsPageEditsIt",
                  {{Act::Page, kBox}, {Act::Type, 6}, {Act::Add}, {Act::Type, 9}, {Act::Add},
                   {Act::Page, kGamma}, {Act::Click, 0}, {Act::Type, 3}},
                  {{kBox, 3}, {kBox, 9}},
                  0}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST(EffectSheet, ClickingAnEntryShowsItWithoutRewritingIt)
{
    // A fresh Color Level (automatic levels on) and a Lens of 1.13, put in the chain as loaded.
    auto filters = std::make_unique<CImageFilters>();
    // The entries are put in before the sheet exists, so the sheet has to list a chain that it
    // didn't build through its own buttons.
    filters->AddFilter(std::make_unique<CFilterImage>(effectid::ColorLevel,
                                                      CreateEffectProcessor(effectid::ColorLevel)));
    // 1.13 has no exact binary form, and multiplied by 100 it falls just short of 113. That makes
    // it a value that a page would alter if it cut the fraction off while showing it.
    filters->AddFilter(std::make_unique<CFilterImage>(
        effectid::Lens, std::make_unique<FCPixelLens>(1.13, false)));
    Rig rig(std::move(filters));
    const QByteArray before = ExportedChain(*rig.filters, "before.qve");
    // Going back to entry 0 also covers leaving the second entry's page. A page that saved itself
    // when left, or when shown again, could change the chain there.
    for (int entry : {0, 1, 0}) {
        rig.ClickEntry(entry);
        EXPECT_EQ(rig.sheet->GetActiveIndex(), rig.sheet->ResultToPageIndex(entry));
    }
    // The exported bytes are compared, so a change in any stored setting counts, not just in the
    // values the pages show.
    EXPECT_EQ(ExportedChain(*rig.filters, "after.qve"), before);
    // The Lens page shows the entry's 113, rounded rather than cut to 112.
    auto* edit = qobject_cast<QLineEdit*>(rig.sheet->GetPage(PageOf(effectid::Lens))->GetDlgItem(IDC_GROUP1_EDIT));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "113");
}

// --- the common page ------------------------------------------------------------------------------

namespace {

// The length of values is also the number of value groups the page must have; an empty list means
// that it must have none.
struct FreshRow
{
    int id;
    std::vector<const char*> values; // the value groups' edits
    int option;                      // the ticked radio; -1 for none
    int check;                       // -1 for none
};

// The starting values are written out here instead of being taken from the effect table, so the
// test notices when a default in the program changes. The table has 38 rows, the number of common
// pages that the next test counts.
const FreshRow kFresh[] = {
    {19008, {"2"}, -1, -1},          {19009, {"10"}, -1, -1},
    {19010, {"10", "1"}, -1, -1},    {19011, {}, -1, -1},
    {19012, {"40", "8", "45"}, -1, -1}, {19014, {}, -1, -1},
    {19016, {"100"}, -1, -1},        {19017, {"2"}, -1, -1},
    {19018, {"2"}, -1, -1},          {19019, {"2"}, -1, -1},
    {19020, {"15"}, -1, -1},         {19024, {"3"}, -1, -1},
    {19025, {"128"}, -1, -1},        {19026, {}, -1, -1},
    {19027, {"128"}, -1, -1},        {19028, {"0", "0", "0"}, -1, -1},
    {19029, {"100", "100"}, -1, -1}, {19030, {"100"}, 0, -1},
    {19031, {"0", "255"}, 0, -1},    {19032, {"0", "0", "0"}, 0, 0},
    {19037, {"100"}, 0, -1},         {19038, {"100"}, 0, -1},
    {19039, {"0", "100"}, 1, -1},    {19040, {"20"}, -1, -1},
    {19041, {"30", "10"}, 1, -1},    {19042, {"30", "10"}, -1, -1},
    {19044, {"150"}, -1, 0},         {19047, {"25", "35"}, -1, -1},
    {19048, {"360", "100"}, -1, -1}, {19049, {"3"}, -1, -1},
    {19050, {"3"}, -1, -1},          {19058, {"20", "10"}, -1, -1},
    {19059, {"8", "8"}, -1, -1},     {19060, {"10", "100", "100"}, -1, -1},
    {19061, {"2"}, -1, -1},          {19062, {"5"}, -1, -1},
    {19063, {"8"}, -1, -1},          {19066, {"0"}, -1, -1},
};

// Maps a group number from 0 to 2 to its edit control; GroupEdit depends on this order.
constexpr int kGroupEdits[] = {IDC_GROUP1_EDIT, IDC_GROUP2_EDIT, IDC_GROUP3_EDIT};

// Shows the page of the effect by calling the sheet directly, without a mouse click. The result is
// null if the effect has a page of another class.
CPageFilterImageCommon* CommonPage(const Rig& rig, int id)
{
    rig.sheet->SetActivePage(PageOf(id));
    QApplication::processEvents(); // lays the page out, so its buttons take clicks
    return dynamic_cast<CPageFilterImageCommon*>(rig.sheet->GetPage(PageOf(id)));
}

// Null is a normal answer for a group the page doesn't have, and the tests use it to prove that a
// group is absent. The page itself must not be null, and the group must be 0, 1 or 2.
QLineEdit* GroupEdit(CPropertyPage* page, int group)
{
    return qobject_cast<QLineEdit*>(page->GetDlgItem(kGroupEdits[group]));
}

// Does what Rig::Type does, but for any edit control and any text, so that negative numbers and
// values meant to be refused can be typed too. The edit must not be null.
void TypeInto(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(CommonEffectPage, AFreshFilterShowsTheEffectsStartingValues)
{
    Rig rig;
    for (const FreshRow& row : kFresh) {
        CPageFilterImageCommon* page = CommonPage(rig, row.id);
        ASSERT_NE(page, nullptr) << row.id;
        ASSERT_TRUE(page->HasOptions()) << row.id;
        for (int g = 0; g < 3; ++g) {
            QLineEdit* edit = GroupEdit(page, g);
            // Checked in both directions: a group must exist if the row has a value for it and
            // must be missing otherwise. The assert also guarantees that the row has a text for
            // each edit read below.
            ASSERT_EQ(edit != nullptr, g < int(row.values.size())) << row.id << " group " << g;
            if (edit) {
                EXPECT_EQ(edit->text(), row.values[size_t(g)]) << row.id << " group " << g;
            }
        }
        // A row with -1 is simply skipped here; that such a page has no radio button or check box
        // is proved by the test after this one.
        if (row.option >= 0) {
            auto* radio = qobject_cast<QRadioButton*>(page->GetDlgItem(IDC_FILTER_OPTION + row.option));
            ASSERT_NE(radio, nullptr) << row.id;
            EXPECT_TRUE(radio->isChecked()) << row.id;
        }
        if (row.check >= 0) {
            auto* check = qobject_cast<QCheckBox*>(page->GetDlgItem(IDC_FILTER_CHECK));
            ASSERT_NE(check, nullptr) << row.id;
            EXPECT_EQ(check->isChecked(), row.check == 1) << row.id;
        }
    }
    // This effect has no value group and no radio button, so its one setting, the list, is checked
    // by the text it shows.
    auto* video = qobject_cast<QComboBox*>(CommonPage(rig, 19011)->GetDlgItem(IDC_VIDEO_TYPE));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->currentText(), "Grid");
    CPageFilterImageCommon* custom = CommonPage(rig, 19014);
    for (int i = 0; i < 27; ++i) {
        auto* cell = qobject_cast<QLineEdit*>(custom->GetDlgItem(IDC_FIRST_KERNEL_CELL + i));
        ASSERT_NE(cell, nullptr);
        // Cell 12 is the middle one of the 25 weights in cells 0 to 24, and cell 25 is the scale.
        // The scale is used as a divisor, so it starts at 1 and not at 0 like the rest.
        EXPECT_EQ(cell->text(), (i == 12 || i == 25) ? "1" : "0") << "cell " << i;
    }
    for (int id : {19026, 19039}) {
        CPageFilterImageCommon* page = CommonPage(rig, id);
        // The two effects start with the same colour but keep it in different members of the page,
        // so the member is picked by the id.
        const RGBQUAD c = id == 19026 ? page->toneColor : page->blindsColor;
        EXPECT_EQ(c.rgbRed, 254) << id;
        EXPECT_EQ(c.rgbGreen, 168) << id;
        EXPECT_EQ(c.rgbBlue, 33) << id;
    }
}

// Each effect of the common page shows one control for each parameter of its row, with the
// parameter's range, and nothing more: a fourth kind of control or a group too many is a fault.
TEST(CommonEffectPage, EveryParameterOfTheEffectTableHasItsControl)
{
    constexpr int kSpins[] = {IDC_GROUP1_SPIN, IDC_GROUP2_SPIN, IDC_GROUP3_SPIN};
    constexpr int kSliders[] = {IDC_GROUP1_SLIDER, IDC_GROUP2_SLIDER, IDC_GROUP3_SLIDER};
    Rig rig;
    int pages = 0;
    // Goes through the effect table and not a list of its own, so a new row of the common page is
    // covered without a change here, apart from the total at the end.
    for (const EffectDescriptor& effect : EffectDescriptors()) {
        if (!effect.OnCommonPage())
            continue;
        ++pages;
        CPageFilterImageCommon* page = CommonPage(rig, effect.id);
        ASSERT_NE(page, nullptr) << effect.id;
        // Counts the Number parameters met so far and serves as the index of the next group: the
        // first Number of a row belongs to group 0, the second to group 1. The id arrays have
        // three places, so a row can have three Number parameters at most.
        int groups = 0;
        bool choice = false, check = false, list = false, kernel = false, colour = false;
        for (const EffectParam& param : effect.params) {
            switch (param.kind) {
            case EffectParamKind::Number: {
                auto* spin = qobject_cast<QSpinBox*>(page->GetDlgItem(kSpins[groups]));
                auto* slider = qobject_cast<QSlider*>(page->GetDlgItem(kSliders[groups]));
                ASSERT_TRUE(GroupEdit(page, groups) && spin && slider) << effect.id << " group " << groups;
                // Spin box and slider show the same value, so both need the full range of the
                // parameter; with a narrower one, a control would clamp a value that the other
                // accepts.
                EXPECT_EQ(std::pair(spin->minimum(), spin->maximum()), std::pair(param.low, param.high)) << effect.id;
                EXPECT_EQ(std::pair(slider->minimum(), slider->maximum()), std::pair(param.low, param.high))
                    << effect.id;
                ++groups;
                break;
            }
            case EffectParamKind::Choice:
                choice = true;
                for (size_t i = 0; i < param.items.size(); ++i) {
                    auto* radio = qobject_cast<QRadioButton*>(page->GetDlgItem(IDC_FILTER_OPTION + int(i)));
                    ASSERT_NE(radio, nullptr) << effect.id << " radio " << i;
                    EXPECT_EQ(radio->text(), param.items[i]) << effect.id;
                }
                // The radio buttons have consecutive ids, so three items use offsets 0 to 2 and
                // nothing may sit at offset 3. This catches a button too many, and it also means
                // that a page can't use the id after its last radio button for something else.
                EXPECT_EQ(page->GetDlgItem(IDC_FILTER_OPTION + int(param.items.size())), nullptr) << effect.id;
                break;
            case EffectParamKind::Check:
                check = true;
                ASSERT_NE(qobject_cast<QCheckBox*>(page->GetDlgItem(IDC_FILTER_CHECK)), nullptr) << effect.id;
                break;
            case EffectParamKind::List: {
                list = true;
                auto* combo = qobject_cast<QComboBox*>(page->GetDlgItem(IDC_VIDEO_TYPE));
                ASSERT_NE(combo, nullptr) << effect.id;
                EXPECT_EQ(combo->count(), int(param.items.size())) << effect.id;
                break;
            }
            case EffectParamKind::Kernel:
                kernel = true;
                for (int i = 0; i < 27; ++i)
                    EXPECT_NE(qobject_cast<QLineEdit*>(page->GetDlgItem(IDC_FIRST_KERNEL_CELL + i)), nullptr)
                        << effect.id << " cell " << i;
                break;
            case EffectParamKind::Colour:
            case EffectParamKind::Spectrum:
                colour = true;
                EXPECT_NE(qobject_cast<QPushButton*>(page->GetDlgItem(IDC_COLOR_SWATCH)), nullptr) << effect.id;
                // Both kinds have the colour button; the spectrum beside it belongs to Spectrum
                // alone, so it must be missing for a plain Colour.
                EXPECT_EQ(page->GetDlgItem(IDC_TONE_SPECTRUM) != nullptr, param.kind == EffectParamKind::Spectrum)
                    << effect.id;
                break;
            case EffectParamKind::Reset:
                EXPECT_NE(qobject_cast<QPushButton*>(page->GetDlgItem(IDC_FILTER_RESET)), nullptr) << effect.id;
                break;
            }
        }
        // With all three groups in use there is no further id to ask for, and the index would run
        // past the array.
        if (groups < 3)
            EXPECT_EQ(GroupEdit(page, groups), nullptr) << effect.id << " has a group too many";
        // The loop above proved that each parameter has its control. These lines prove the
        // reverse: a control must be missing when no parameter of the row asks for it.
        EXPECT_EQ(page->GetDlgItem(IDC_FILTER_OPTION) != nullptr, choice) << effect.id;
        EXPECT_EQ(page->GetDlgItem(IDC_FILTER_CHECK) != nullptr, check) << effect.id;
        EXPECT_EQ(page->GetDlgItem(IDC_VIDEO_TYPE) != nullptr, list) << effect.id;
        EXPECT_EQ(page->GetDlgItem(IDC_FIRST_KERNEL_CELL) != nullptr, kernel) << effect.id;
        EXPECT_EQ(page->GetDlgItem(IDC_COLOR_SWATCH) != nullptr, colour) << effect.id;
    }
    // The total guards against a table that is empty or has lost rows, with which the loop would
    // pass without checking anything. It has to change when an effect joins or leaves the common
    // page.
    EXPECT_EQ(pages, 38);

    // The pages of their own take their value groups' labels and ranges from the same rows.
    for (const EffectDescriptor& effect : EffectDescriptors()) {
        if (effect.OnCommonPage())
            continue;
        rig.sheet->SetActivePage(PageOf(effect.id));
        QApplication::processEvents();
        CPropertyPage* page = rig.sheet->GetPage(PageOf(effect.id));
        int groups = 0;
        for (const EffectParam& param : effect.params) {
            // On these pages the other kinds of parameter can be shown in any way the page likes,
            // so only the value groups are compared. An effect without a Number parameter must
            // have no first group at all.
            if (param.kind != EffectParamKind::Number)
                continue;
            ASSERT_NE(GroupEdit(page, groups), nullptr) << effect.id << " group " << groups;
            auto* slider = qobject_cast<QSlider*>(page->GetDlgItem(kSliders[groups]));
            ASSERT_NE(slider, nullptr) << effect.id;
            EXPECT_EQ(std::pair(slider->minimum(), slider->maximum()), std::pair(param.low, param.high))
                << effect.id;
            ++groups;
        }
        if (groups < 3)
            EXPECT_EQ(GroupEdit(page, groups), nullptr) << effect.id << " has a group too many";
    }
}

// Typed texts go through the page, the processor, the chain and the file, and then all the way
// back. A conversion that loses something on the way shows up as a different text.
TEST(CommonEffectPage, TypedValuesComeBackFromAnEffectFile)
{
    struct Row
    {
        int id;
        int group;
        const char* typed;
    };
    // The rows cover a second value group and a negative number as well as plain values. The
    // effects all differ, so typing on one page leaves the entries added before it alone.
    const Row rows[] = {{19037, 0, "150"}, {19030, 0, "40"}, {19042, 1, "7"},
                        {19044, 0, "113"}, {19048, 0, "-90"}};
    const QString path = testsupport::TempPath("values.qve");
    {
        // The first sheet is gone before the file is read, so the values can reach the second one
        // through the file alone.
        Rig rig;
        for (const Row& row : rows) {
            CPageFilterImageCommon* page = CommonPage(rig, row.id);
            TypeInto(GroupEdit(page, row.group), row.typed);
            rig.Press(IDC_CHAIN_ADD);
        }
        ASSERT_EQ(rig.filters->GetCount(), 5);
        ASSERT_TRUE(rig.filters->ExportToFile(path));
    }
    auto loaded = std::make_unique<CImageFilters>();
    ASSERT_TRUE(loaded->ImportFromFile(path));
    Rig rig(std::move(loaded));
    // Add appends at the end, so entry i belongs to row i. Clicking the entry brings up its page,
    // which is why the active page is the one to read.
    for (int i = 0; i < 5; ++i) {
        rig.ClickEntry(i);
        CPropertyPage* page = rig.sheet->GetActivePage();
        EXPECT_EQ(GroupEdit(page, rows[i].group)->text(), rows[i].typed) << rows[i].id;
    }
}

TEST(CommonEffectPage, AValueOutOfRangeIsRefusedAndChangesNothing)
{
    // The object has to exist before the first action that might ask something. It also records
    // the prompts, which are counted below.
    AnswerPrompts prompts;
    Rig rig;
    CPageFilterImageCommon* page = CommonPage(rig, effectid::Mosaic);
    // The new entry is selected, so what is typed on the page from here on goes to the entry as
    // well as to the default filter.
    rig.Press(IDC_CHAIN_ADD);
    // Typed digit by digit: "2" and "20" are taken, "201" is not.
    TypeInto(GroupEdit(page, 0), "201");
    EXPECT_TRUE(prompts.Of(PromptRequest::MessageBox).empty());
    // The range is 2 to 200. The last accepted text was "20", and the refused "201" leaves that
    // value standing without a message while the user is still typing.
    EXPECT_EQ(ValueOf(rig.filters->GetDefaultFilter(PageOf(effectid::Mosaic))), 20);
    // Adding it is refused with the range message; the chain keeps its entry as it was.
    rig.ClickEntry(0);
    TypeInto(GroupEdit(page, 0), "201");
    // The reference is taken after typing and before Add, so the comparison below shows what the
    // refused Add did to the chain and nothing else.
    const QByteArray typed = ExportedChain(*rig.filters, "typed.qve");
    rig.Press(IDC_CHAIN_ADD);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_TRUE(prompts.Of(PromptRequest::MessageBox)[0].text.contains("between 2 and 200"));
    EXPECT_EQ(rig.filters->GetCount(), 1);
    EXPECT_EQ(ExportedChain(*rig.filters, "after.qve"), typed);
    EXPECT_EQ(ValueOf(rig.filters->GetFilter(0)), 20);
}

TEST(CommonEffectPage, EffectsWithoutOptionsMakeTheCataloguesProcessor)
{
    Rig rig;
    for (int id : kNoOptionIds) {
        auto* page = dynamic_cast<CPageFilterNoOptionsImage*>(rig.sheet->GetPage(PageOf(id)));
        ASSERT_NE(page, nullptr) << id;
        auto made = page->CreateProcessor();
        ASSERT_NE(made, nullptr) << id;
        const auto expected = CreateEffectProcessor(id);
        // Both pointers have the base type, so typeid on the objects is needed to compare the
        // classes really made by the page and by the catalogue.
        EXPECT_EQ(typeid(*made), typeid(*expected)) << id;
    }
}

// Two sheets are open at the same time, each on its own collection, so a colour shared between
// pages, in a static variable for example, would show.
TEST(CommonEffectPage, TwoBlindsPagesKeepTheirOwnColours)
{
    // Builds a collection whose default Blinds filter has the given red. RGBQUAD lists its bytes
    // as blue, green, red and reserved, so the red comes third in the braces.
    auto withColour = [](BYTE red) {
        auto filters = std::make_unique<CImageFilters>();
        filters->ReplaceDefaultFilter(PageOf(effectid::Blinds),
                                      std::make_unique<CFilterImage>(
                                          effectid::Blinds,
                                          std::make_unique<FCPixelBlinds>(0, 10, 50, RGBQUAD{0, 0, red, 255})));
        return filters;
    };
    Rig first(withColour(200));
    Rig second(withColour(20));
    CPageFilterImageCommon* a = CommonPage(first, effectid::Blinds);
    CPageFilterImageCommon* b = CommonPage(second, effectid::Blinds);
    EXPECT_EQ(a->blindsColor.rgbRed, 200);
    EXPECT_EQ(b->blindsColor.rgbRed, 20);
    // The first page's colour is changed through the colour prompt; the second keeps its own.
    AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer answer = SafeAnswer(r);
        if (r.kind == PromptRequest::Color) {
            answer.result = IDOK;
            answer.text = "#00ff00";
        }
        return answer;
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(a->GetDlgItem(IDC_COLOR_SWATCH)), Qt::LeftButton);
    ASSERT_EQ(prompts.Of(PromptRequest::Color).size(), 1u);
    // The prompt must open with the page's present colour; red 200 is c8 in hexadecimal.
    EXPECT_EQ(prompts.Of(PromptRequest::Color)[0].path, "#c80000");
    EXPECT_EQ(a->blindsColor.rgbGreen, 255);
    EXPECT_EQ(b->blindsColor.rgbRed, 20);
    EXPECT_EQ(b->blindsColor.rgbGreen, 0);
    // Reads the colour from the processor in the default filter and not from the page, so the
    // checks below prove that the choice got that far.
    auto colourOf = [](Rig& rig) {
        auto* f = dynamic_cast<CFilterImage*>(rig.filters->GetDefaultFilter(PageOf(effectid::Blinds)));
        return dynamic_cast<FCPixelBlinds*>(f->GetProcessor())->GetColor();
    };
    EXPECT_EQ(colourOf(first).rgbGreen, 255);
    EXPECT_EQ(colourOf(second).rgbRed, 20);
}

// Color Tone: a press and then a drag on the spectrum take the colour of the spectrum's own pixel
// under the pointer; the filter's processor gets it (blue in the low byte).
TEST(CommonEffectPage, TheColorToneSpectrumGivesThePixelUnderThePointer)
{
    Rig rig;
    CPageFilterImageCommon* page = CommonPage(rig, effectid::ColorTone);
    QWidget* spectrum = page->GetDlgItem(IDC_TONE_SPECTRUM);
    ASSERT_NE(spectrum, nullptr);
    // The picture is taken before the press, so the expected colours come from the spectrum as the
    // user sees it before picking. Points in the widget are used as pixels of this picture, which
    // fits at a device pixel ratio of 1.
    const QImage shown = spectrum->grab().toImage();
    // The filter and its processor are looked up at each call, so the result is right even if a
    // change on the page replaces the processor.
    auto tone = [&rig] {
        auto* f = dynamic_cast<CFilterImage*>(rig.filters->GetDefaultFilter(PageOf(effectid::ColorTone)));
        return dynamic_cast<FCPixelColorTone*>(f->GetProcessor())->GetTone();
    };
    const QPoint press(20, 30), drag(200, 10);
    // If both points had the same colour, the drag could do nothing and the test would still pass.
    ASSERT_NE(shown.pixelColor(press), shown.pixelColor(drag));
    QTest::mousePress(spectrum, Qt::LeftButton, {}, press);
    // The event is built by hand so that it reports the left button as held. The button that
    // caused the event is none, as is usual for a move.
    QMouseEvent move(QEvent::MouseMove, QPointF(drag), spectrum->mapToGlobal(QPointF(drag)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // Has to be read before the move is sent, or it would hold the colour of the drag.
    RGBQUAD afterPress = tone();
    EXPECT_EQ(QColor(afterPress.rgbRed, afterPress.rgbGreen, afterPress.rgbBlue),
              shown.pixelColor(press));
    QApplication::sendEvent(spectrum, &move);
    QTest::mouseRelease(spectrum, Qt::LeftButton, {}, drag);
    const RGBQUAD afterDrag = tone();
    EXPECT_EQ(QColor(afterDrag.rgbRed, afterDrag.rgbGreen, afterDrag.rgbBlue), shown.pixelColor(drag));
    EXPECT_EQ(page->toneColor.rgbBlue, afterDrag.rgbBlue);
    // A move without the button held picks nothing.
    QMouseEvent hover(QEvent::MouseMove, QPointF(press), spectrum->mapToGlobal(QPointF(press)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(spectrum, &hover);
    EXPECT_EQ(tone().rgbRed, afterDrag.rgbRed);
}

TEST(CommonEffectPage, TheCustomFilterFileIsReadWhole)
{
    // Writes a file and gives back its full path. The file is closed when the lambda returns, so
    // the bytes are on disk before the page opens it.
    auto write = [](const QString& name, const QByteArray& bytes) {
        const QString path = testsupport::TempPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // 27 values of two bytes make 54. The high byte comes first: FF FE is -2, and cell 25, the
    // scale, takes bytes 50 and 51, where 00 03 is 3. The other cells stay 0.
    QByteArray good(54, '\0');
    good[0] = char(0xFF);
    good[1] = char(0xFE); // cell 0: -2
    good[51] = 3;         // scale 3
    // The two refused files are one byte too short and one too long. They are filled with 1, so a
    // cell wrongly read from them would show 257 (01 01) and stand out from the starting values.
    const struct
    {
        QString path;
        bool taken;
    } files[] = {{write("short.acf", QByteArray(53, '\1')), false},
                 {write("long.acf", QByteArray(55, '\1')), false},
                 {write("good.acf", good), true}};
    Rig rig;
    CPageFilterImageCommon* page = CommonPage(rig, effectid::CustomFilter);
    auto* cell0 = qobject_cast<QLineEdit*>(page->GetDlgItem(IDC_FIRST_KERNEL_CELL));
    auto* scale = qobject_cast<QLineEdit*>(page->GetDlgItem(IDC_FIRST_KERNEL_CELL + 25));
    // The good file must come last: the refused ones are checked against the starting 0 and 1,
    // which the good one overwrites. The prompts are made anew for each file, so the count of
    // messages starts at zero.
    for (const auto& f : files) {
        AnswerPrompts prompts([&](const PromptRequest& r) {
            return r.kind == PromptRequest::OpenFile ? testsupport::ChooseFile(f.path) : SafeAnswer(r);
        });
        QTest::mouseClick(qobject_cast<QPushButton*>(page->GetDlgItem(IDC_KERNEL_LOAD)), Qt::LeftButton);
        EXPECT_EQ(cell0->text(), f.taken ? "-2" : "0") << f.path.toStdString();
        EXPECT_EQ(scale->text(), f.taken ? "3" : "1") << f.path.toStdString();
        // A refused file says so.
        EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).size(), f.taken ? 0u : 1u);
    }
    // The cells show the numbers, but it is the processor that works with them, so the loaded
    // kernel is checked there as well.
    auto* filter = dynamic_cast<CFilterImage*>(rig.filters->GetDefaultFilter(PageOf(effectid::CustomFilter)));
    auto* kernel = dynamic_cast<FCPixelConvolute*>(filter->GetProcessor());
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(kernel->GetKernel()[0], -2);
    EXPECT_EQ(kernel->GetDivisor(), 3);

    // Saving writes the 27 values over an existing file, 54 bytes.
    const QString saved = write("saved.acf", "old");
    AnswerPrompts prompts([&](const PromptRequest& r) {
        return r.kind == PromptRequest::SaveFile ? testsupport::ChooseFile(saved) : SafeAnswer(r);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(page->GetDlgItem(IDC_KERNEL_SAVE)), Qt::LeftButton);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), good);

    // A save that cannot be written says so, leaves no file behind and keeps what was there: a
    // file marked read-only (which root could still replace), a name in a "folder" that is a
    // file, and a name taken by a folder.
    const QString readOnly = write("read-only.acf", "old");
    // With just the read rights left, an ordinary user can't open the file for writing.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QString notAFolder = write("plain-file", "x");
    const QString folder = testsupport::TempPath("taken.acf");
    // mkpath makes the folder and one inside it. The inner one is there so that the check after
    // the loop can tell whether the folder's content is still in place.
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    for (const QString& target : {readOnly, notAFolder + "/kernel.acf", folder}) {
        // A new object for each target again, so exactly one message is expected per failed save.
        AnswerPrompts failing([&](const PromptRequest& r) {
            return r.kind == PromptRequest::SaveFile ? testsupport::ChooseFile(target) : SafeAnswer(r);
        });
        QTest::mouseClick(qobject_cast<QPushButton*>(page->GetDlgItem(IDC_KERNEL_SAVE)), Qt::LeftButton);
        const auto messages = failing.Of(PromptRequest::MessageBox);
        ASSERT_EQ(messages.size(), 1u) << target.toStdString();
        EXPECT_TRUE(messages[0].text.contains("could not be written")) << messages[0].text.toStdString();
        // The name beside the target with .tmp added must not be left over after a failed save.
        EXPECT_FALSE(QFileInfo::exists(target + ".tmp")) << target.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
    // The two targets that involve a file are compared byte for byte: the read-only one itself,
    // and the plain file that stood where the path needed a folder.
    for (auto [path, bytes] : {std::pair{readOnly, QByteArray("old")}, std::pair{notAFolder, QByteArray("x")}}) {
        QFile untouched(path);
        ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
        EXPECT_EQ(untouched.readAll(), bytes) << path.toStdString();
    }
}

TEST(EffectSheet, LoadingAnEffectFileReplacesTheChainAndRefillsTheList)
{
    // The file is written from a collection without a sheet. AddFilter takes ownership of what it
    // gets, so the default filters are cloned and the collection keeps its own.
    const QString good = testsupport::TempPath("good.qve");
    {
        CImageFilters chain;
        chain.AddFilter(chain.GetDefaultFilter(PageOf(effectid::BoxBlur))->Clone());
        chain.AddFilter(chain.GetDefaultFilter(PageOf(effectid::Gamma))->Clone());
        ASSERT_TRUE(chain.ExportToFile(good));
    }
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = testsupport::TempPath("cut.qve");
    QFile part(cut);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    // The first half of a good file begins correctly and then ends too early, so the fault comes
    // to light only while the content is being read.
    part.write(bytes.left(bytes.size() / 2));
    // Closing writes out what is still buffered; otherwise the sheet could find fewer bytes than
    // intended, or none.
    part.close();

    Rig rig;
    // The chain starts with a single Mosaic, an effect the file doesn't contain, so a loaded chain
    // can't be mistaken for the old one.
    rig.ShowPage(PageOf(effectid::Mosaic));
    rig.Press(IDC_CHAIN_ADD);
    // The cut file goes first, while the chain still has its own entry to lose. After that the
    // good file must load as if nothing had happened.
    for (const QString& path : {cut, good}) {
        AnswerPrompts prompts([&](const PromptRequest& r) {
            return r.kind == PromptRequest::OpenFile ? testsupport::ChooseFile(path) : SafeAnswer(r);
        });
        rig.Press(IDC_CHAIN_LOAD);
        ASSERT_EQ(prompts.Of(PromptRequest::OpenFile).size(), 1u);
        EXPECT_EQ(prompts.Of(PromptRequest::OpenFile)[0].filter, "Effect File (*.qve)|*.qve||");
        // A cut file is refused with a message; the chain and its list stay.
        EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).size(), path == cut ? 1u : 0u);
        rig.ExpectInStep();
    }
    ASSERT_EQ(rig.filters->GetCount(), 2);
    EXPECT_EQ(rig.filters->GetFilter(0)->GetFilterId(), effectid::BoxBlur);
    EXPECT_EQ(rig.List()->count(), 2);
    // The entry past the old list is reachable and shows its page.
    rig.ClickEntry(1);
    EXPECT_EQ(rig.sheet->GetActiveIndex(), PageOf(effectid::Gamma));
}

// A fresh sheet has an empty chain. Save must then bring up the message, once and with this exact
// text.
TEST(EffectSheet, SavingAnEmptyChainIsRefused)
{
    AnswerPrompts prompts;
    Rig rig;
    rig.Press(IDC_CHAIN_SAVE);
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox)[0].text,
              "It must contain at least one effect to save.");
}
