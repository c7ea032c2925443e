// Style records: defaults, copies, the stored forms of pens, brushes, fonts and formats, and the
// round trip of every record through a settings file.

#include "drawing/DrawStyles.h"
#include "drawing/DrawSurfaces.h"
#include "drawing/StylePersistence.h"
#include "tests/drawing/DrawingTestSupport.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"

#include "tests/common/AnswerPrompts.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

using namespace Gdiplus;
using drawingtest::RoundTripThroughFile;
using drawingtest::SettingsFileScope;
using drawingtest::StoredInt;

namespace {

ARGB PenColor(const Pen& pen)
{
    Color c;
    pen.GetColor(&c);
    return c.GetValue();
}

// The cast is not checked, so the brush must be a SolidBrush and must not be null. Tests that
// expect another kind look at GetType first.
ARGB BrushColor(const Brush* brush)
{
    Color c;
    static_cast<const SolidBrush*>(brush)->GetColor(&c);
    return c.GetValue();
}

// Fields are compared one by one so that a failure names the field that differs.
void ExpectSameShadow(const ObjShadow& a, const ObjShadow& b)
{
    EXPECT_EQ(a.ShadowColor, b.ShadowColor);
    EXPECT_EQ(a.ShadowBlend.BlendMode, b.ShadowBlend.BlendMode);
    EXPECT_EQ(a.ShadowBlend.Alpha, b.ShadowBlend.Alpha);
    EXPECT_EQ(a.xShadow, b.xShadow);
    EXPECT_EQ(a.yShadow, b.yShadow);
    EXPECT_EQ(a.Blend, b.Blend);
    EXPECT_EQ(a.SmoothDepth, b.SmoothDepth);
    EXPECT_EQ(a.UseShadow, b.UseShadow);
}

// The values are chosen to differ from a new shadow, for example alpha 77 against 50 and UseShadow
// 0 against 1, so a field lost in a copy or a save shows up.
ObjShadow OddShadow()
{
    ObjShadow s;
    s.ShadowColor = 0x123456;
    s.ShadowBlend = ObjBlend{2, 77};
    s.xShadow = -4;
    s.yShadow = 9;
    s.Blend = 1;
    s.SmoothDepth = 3;
    s.UseShadow = 0;
    return s;
}

} // namespace

TEST(DrawStyles, NewRecordsCarryTheirDefaults)
{
    const ObjStyle shape;
    EXPECT_EQ(PenColor(*shape.m_pen), 0xFFFF0000u);
    EXPECT_EQ(shape.m_pen->GetWidth(), 2.0f);
    // Shapes draw their pen inside the outline, while line styles use the centre; the copy test
    // below shows that each class enforces its own.
    EXPECT_EQ(shape.m_pen->GetAlignment(), PenAlignmentInset);
    EXPECT_EQ(BrushColor(shape.m_brush.get()), 0xFFFFFF00u);
    EXPECT_EQ(shape.m_bevel->Size, 20);
    EXPECT_EQ(shape.SectionCount, 3);

    const ObjShadow shadow;
    EXPECT_EQ(shadow.ShadowColor, 0x202020u);
    EXPECT_EQ(shadow.ShadowBlend.Alpha, 50);
    EXPECT_EQ(shadow.UseShadow, 1);

    const ObjTextStyle text;
    EXPECT_EQ(text.Text, QStringLiteral("Quorvex Sample Text"));
    // This stops the test at a missing font, since the lines below dereference it.
    ASSERT_TRUE(text.m_font);
    // The desktop's default family: the sans-serif face of the fonts every test is pinned to.
    EXPECT_EQ(text.m_font->Family().Name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(text.m_font->GetSize(), 16.0f);
    EXPECT_EQ(text.m_font->GetStyle(), FontStyleRegular);
    EXPECT_EQ(text.m_font->GetUnit(), UnitPixel);
    EXPECT_EQ(BrushColor(text.m_brush.get()), 0xFFFF0000u);
    // Background and shadow colours are COLORREF values without alpha, unlike the ARGB values of
    // pens and brushes; transparency of the background is a separate flag.
    EXPECT_EQ(text.BackgroundColor, 0xFFFFFFu);
    EXPECT_EQ(text.TransparentBackground, 1);

    const DrawToolSettings& tools = GetToolSettings();
    // Both calls return the same object, so a change made through one reference is seen by all
    // users, and the values below hold only while nothing has altered it.
    EXPECT_EQ(&tools, &GetToolSettings());
    EXPECT_EQ(tools.General.Value1, 1.0f);
    EXPECT_EQ(tools.General.Value7, 0xFFFFFu);
    EXPECT_EQ(tools.PaintBrush.BrushKind, 6);
    EXPECT_EQ(tools.Clip.m_blend.Alpha, 0);
    EXPECT_EQ(tools.SelectStyle.SelectColor.rgbRed, 255);
}

TEST(DrawStyles, CopiesKeepAbsentPartsAbsentAndSetThePenAlignment)
{
    ObjStyle shape;
    shape.m_smoothEdge.reset();
    shape.m_bevel.reset();
    *shape.m_shadow = OddShadow();
    // The source pen is set to the alignment a shape does not use. The copy comes out inset all
    // the same: copying sets the alignment again and does not take it over.
    shape.m_pen->SetAlignment(PenAlignmentCenter);
    const ObjStyle copy(shape);
    EXPECT_FALSE(copy.m_smoothEdge);
    EXPECT_FALSE(copy.m_bevel);
    ASSERT_TRUE(copy.m_shadow);
    ExpectSameShadow(*copy.m_shadow, OddShadow());
    EXPECT_EQ(copy.m_pen->GetAlignment(), PenAlignmentInset);
    // The pen is duplicated and not shared, so each record can change or free its own.
    EXPECT_NE(copy.m_pen.get(), shape.m_pen.get());

    PenObjStyle line;
    line.m_pen->SetAlignment(PenAlignmentInset);
    line.m_blend.reset();
    PenObjStyle lineCopy;
    // This runs the assignment operator on an existing record, where the parts the source lacks
    // must also be cleared from the target.
    lineCopy = line;
    EXPECT_EQ(lineCopy.m_pen->GetAlignment(), PenAlignmentCenter);
    EXPECT_FALSE(lineCopy.m_blend);

    ObjTextStyle text;
    text.m_font.reset();
    text.Text = QStringLiteral("copied");
    const ObjTextStyle textCopy(text);
    EXPECT_FALSE(textCopy.m_font);
    EXPECT_EQ(textCopy.Text, QStringLiteral("copied"));
    EXPECT_TRUE(textCopy.m_format);
}

TEST(StyleForms, ColoursKeepTheirAlphaBesideTheStoredColourValue)
{
    SettingsFileScope scope;
    SolidBrush halfRed(Color(0x80FF0000));
    ASSERT_TRUE(SaveBrush(&halfRed, QStringLiteral("B")));
    // The stored colour is a COLORREF, 0x00BBGGRR, so pure red is 0x0000FF = 255. That form has no
    // room for alpha, which is why 0x80 goes into a value of its own.
    EXPECT_EQ(StoredInt(QStringLiteral("B"), QStringLiteral("Color")), 255);
    EXPECT_EQ(StoredInt(QStringLiteral("B"), QStringLiteral("ColorAlpha")), 0x80);
    EXPECT_EQ(BrushColor(LoadBrush(QStringLiteral("B")).get()), 0x80FF0000u);

    // A key written without the alpha reads back opaque.
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    // CreateKey also makes the key current, so the writes that follow go into it without naming it
    // again.
    ASSERT_TRUE(reg.CreateKey(QStringLiteral("Old")));
    reg.WriteInt(QStringLiteral("BrushType"), 0);
    reg.WriteInt(QStringLiteral("Color"), 0x0000FF);
    EXPECT_EQ(BrushColor(LoadBrush(QStringLiteral("Old")).get()), 0xFFFF0000u);

    // Different alphas on the two colours show that each is stored with its own and that they are
    // not mixed up.
    HatchBrush hatch(HatchStyleWeave, Color(0x40010203), Color(0xFF0A0B0C));
    ASSERT_TRUE(SaveBrush(&hatch, QStringLiteral("H")));
    const auto back = LoadBrush(QStringLiteral("H"));
    // The type is tested before the cast below, which would otherwise read a brush of another
    // class as a hatch brush.
    ASSERT_TRUE(back && back->GetType() == BrushTypeHatchFill);
    const auto* h = static_cast<const HatchBrush*>(back.get());
    Color fore, bk;
    h->GetForegroundColor(&fore);
    h->GetBackgroundColor(&bk);
    EXPECT_EQ(fore.GetValue(), 0x40010203u);
    EXPECT_EQ(bk.GetValue(), 0xFF0A0B0Cu);
    EXPECT_EQ(h->GetHatchStyle(), HatchStyleWeave);
}

TEST(StyleForms, BrushesWithoutAStoredFormFail)
{
    SettingsFileScope scope;
    LinearGradientBrush gradient(PointF(0, 0), PointF(10, 0), Color(0xFF000000),
                                 Color(0xFFFFFFFF));
    EXPECT_FALSE(SaveBrush(&gradient, QStringLiteral("G")));
    // The type, 4 for a linear gradient in GDI+, is written before the refusal. A failed save
    // therefore leaves a key behind, and callers must go by the return value.
    EXPECT_EQ(StoredInt(QStringLiteral("G"), QStringLiteral("BrushType")), 4);

    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey(QStringLiteral("T")));
    // Type 2 is the texture fill of GDI+. When its image cannot be had, LoadBrush returns null and
    // not some substitute brush.
    reg.WriteInt(QStringLiteral("BrushType"), 2);
    reg.WriteString(QStringLiteral("ImageFile"), QString());
    EXPECT_FALSE(LoadBrush(QStringLiteral("T")));
}

TEST(StyleForms, TextureBrushesAreSavedToTheFileTheUserChooses)
{
    SettingsFileScope scope;
    Bitmap tile(3, 2);
    tile.SetPixel(2, 1, Color(0xFF00FF00));
    TextureBrush texture(&tile);

    EXPECT_FALSE(SaveBrush(&texture, QStringLiteral("X"))); // nobody to ask: not saved

    const QString file = testsupport::TempPath(QStringLiteral("texture.png"));
    {
        // The notice is silenced with its "Don't display this message again" box.
        testsupport::AnswerPrompts prompts([&](const PromptRequest& r) {
            if (r.kind == PromptRequest::SaveFile)
                return testsupport::ChooseFile(file);
            PromptAnswer answer = SafeAnswer(r);
            answer.dontAskAgain = r.offerDontAskAgain;
            return answer;
        });
        ASSERT_TRUE(SaveBrush(&texture, QStringLiteral("X")));
        // Why a file is needed, then the file prompt with its filter and extension.
        ASSERT_EQ(prompts.asked.size(), 2u);
        EXPECT_EQ(prompts.asked[0].kind, PromptRequest::MessageBox);
        EXPECT_EQ(prompts.asked[0].text, LoadStringText(230));
        EXPECT_TRUE(prompts.asked[0].offerDontAskAgain);
        EXPECT_EQ(prompts.asked[1].kind, PromptRequest::SaveFile);
        EXPECT_EQ(prompts.asked[1].filter, LoadStringText(521));
        EXPECT_EQ(prompts.asked[1].defaultExt, "png");
        // Silenced: the next texture goes straight to the file prompt.
        ASSERT_TRUE(SaveBrush(&texture, QStringLiteral("X2")));
        // The list keeps growing over both saves: two prompts from the first, and one from the
        // second, as the notice no longer appears.
        ASSERT_EQ(prompts.asked.size(), 3u);
        EXPECT_EQ(prompts.asked[2].kind, PromptRequest::SaveFile);
    }
    ASSERT_TRUE(QFile::exists(file));
    const auto back = LoadBrush(QStringLiteral("X"));
    ASSERT_TRUE(back && back->GetType() == BrushTypeTextureFill);
    // GetImage returns a new image that belongs to the caller, so it is held in a unique_ptr.
    std::unique_ptr<Image> image(static_cast<const TextureBrush*>(back.get())->GetImage());
    EXPECT_EQ(image->GetWidth(), 3u);

    testsupport::AnswerPrompts cancel; // every question gets the safe answer: cancelled
    // The notice was silenced earlier, but the file prompt still comes each time; cancelling it
    // makes the save fail.
    EXPECT_FALSE(SaveBrush(&texture, QStringLiteral("Y")));
    EXPECT_EQ(cancel.Of(PromptRequest::SaveFile).size(), 1u);
}

// A stored texture file is read as every other image file of the program is: TIFF, Targa and
// PCX textures make the brush too.
TEST(StyleForms, TextureFilesOfEveryReadableTypeMakeTheBrush)
{
    SettingsFileScope scope;
    QImage tile(3, 2, QImage::Format_RGB32);
    tile.fill(0xFFFFFFFF);
    // One green pixel in the bottom right corner of a white tile makes a mirrored or upside-down
    // read show up.
    tile.setPixel(2, 1, 0xFF00FF00);
    FCObjImage picture;
    ASSERT_TRUE(picture.FromQImage(tile, 24));
    for (const char* ext : {"png", "bmp", "tif", "tga", "pcx"}) {
        SCOPED_TRACE(ext);
        const QString file = testsupport::TempPath(QStringLiteral("texture.") + ext);
        // The encoded name is a temporary that lives until the end of this full expression, so its
        // data pointer must not be kept for later.
        ASSERT_TRUE(SaveImageFile(picture, QFile::encodeName(file).constData(), 24));
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        // Each pass reuses the same key and overwrites both values, so CreateKey has to succeed on
        // an existing key too.
        ASSERT_TRUE(reg.CreateKey(QStringLiteral("T")));
        // The key is written by hand because SaveBrush would ask for a file; this way the test
        // decides which type of file is loaded.
        reg.WriteInt(QStringLiteral("BrushType"), BrushTypeTextureFill);
        reg.WriteString(QStringLiteral("ImageFile"), file);
        const auto back = LoadBrush(QStringLiteral("T"));
        ASSERT_TRUE(back && back->GetType() == BrushTypeTextureFill);
        std::unique_ptr<Image> image(static_cast<const TextureBrush*>(back.get())->GetImage());
        const QImage read = image->ToQImage();
        // The size is asserted first, since reading a pixel outside the image is not valid.
        ASSERT_EQ(read.size(), QSize(3, 2));
        EXPECT_EQ(read.pixel(2, 1), 0xFF00FF00u);
        EXPECT_EQ(read.pixel(0, 0), 0xFFFFFFFFu);
    }
}

TEST(StyleForms, PensKeepWidthCapsAndDashesAsTheFormHoldsThem)
{
    SettingsFileScope scope;
    // The stored width is a whole number, so 2.7 is cut to 2 and comes back as 2.0. Tests that
    // expect an exact width use whole ones.
    Pen pen(Color(0xFF336699), 2.7f);
    pen.SetStartCap(LineCapRound);
    // The constructor takes the height first and then the width, so 4 is the height and 7 the
    // width, as the checks below expect.
    AdjustableArrowCap arrow(4, 7, true);
    pen.SetCustomEndCap(&arrow);
    pen.SetDashStyle(DashStyleDashDot);
    pen.SetDashCap(DashCapRound);
    ASSERT_TRUE(SavePen(&pen, QStringLiteral("P")));
    EXPECT_EQ(StoredInt(QStringLiteral("P"), QStringLiteral("Width")), 2);
    // 255 is LineCapCustom. It says only that a custom cap exists; the size and fill of the arrow
    // have to be stored as well for the cap to be rebuilt.
    EXPECT_EQ(StoredInt(QStringLiteral("P"), QStringLiteral("EndCap")), 255);
    const auto back = LoadPen(QStringLiteral("P"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetWidth(), 2.0f);
    EXPECT_EQ(back->GetStartCap(), LineCapRound);
    EXPECT_EQ(back->GetEndCap(), LineCapCustom);
    AdjustableArrowCap backArrow;
    ASSERT_EQ(back->GetCustomEndCap(&backArrow), Ok);
    EXPECT_EQ(backArrow.GetWidth(), 7);
    EXPECT_EQ(backArrow.GetHeight(), 4);
    EXPECT_TRUE(backArrow.IsFilled());
    EXPECT_EQ(back->GetDashStyle(), DashStyleDashDot);
    EXPECT_EQ(back->GetDashCap(), DashCapRound);
    EXPECT_EQ(PenColor(*back), 0xFF336699u);

    // A pen drawn with a hatch brush keeps the brush under "\Brush".
    HatchBrush hatch(HatchStyleDivot, Color(0xFF000000), Color(0xFFFFFFFF));
    Pen hatched(&hatch, 5);
    ASSERT_TRUE(SavePen(&hatched, QStringLiteral("Q")));
    EXPECT_EQ(StoredInt(QStringLiteral("Q\\Brush"), QStringLiteral("HatchStyle")), HatchStyleDivot);
    const auto hatchedBack = LoadPen(QStringLiteral("Q"));
    ASSERT_TRUE(hatchedBack);
    EXPECT_EQ(hatchedBack->GetPenType(), PenTypeHatchFill);

    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    // Unlike a missing alpha, which is read as opaque, a missing colour makes the whole pen fail
    // to load.
    ASSERT_TRUE(reg.CreateKey(QStringLiteral("NoColor")));
    reg.WriteInt(QStringLiteral("PenType"), 0);
    reg.WriteInt(QStringLiteral("Width"), 3);
    EXPECT_FALSE(LoadPen(QStringLiteral("NoColor")));
}

TEST(StyleForms, FontsAndFormatsRoundTrip)
{
    SettingsFileScope scope;
    // The name has 44 characters and comes back with 31, the most a Windows LOGFONT face name
    // holds beside its terminator.
    const FontFamily family(QStringLiteral("A Family Name That Is Longer Than Thirty-One"));
    // The size is cut to a whole number like the pen width: 23.9 is stored as 23.
    Font font(&family, 23.9f, FontStyleBold | FontStyleUnderline, UnitPixel);
    ASSERT_TRUE(SaveFont(&font, QStringLiteral("F")));
    const auto back = LoadFont(QStringLiteral("F"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Family().Name().size(), 31);
    EXPECT_EQ(back->GetSize(), 23.0f);
    EXPECT_EQ(back->GetStyle(), FontStyleBold | FontStyleUnderline);

    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentFar);
    format.SetFormatFlags(StringFormatFlagsNoWrap);
    format.SetHotkeyPrefix(HotkeyPrefixShow);
    format.SetDigitSubstitution(9, StringDigitSubstituteNational);
    ASSERT_TRUE(SaveStringFormat(&format, QStringLiteral("S")));
    const auto f = LoadStringFormat(QStringLiteral("S"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetAlignment(), StringAlignmentCenter);
    EXPECT_EQ(f->GetLineAlignment(), StringAlignmentFar);
    EXPECT_EQ(f->GetFormatFlags(), StringFormatFlagsNoWrap);
    EXPECT_EQ(f->GetHotkeyPrefix(), HotkeyPrefixShow);
    EXPECT_EQ(f->GetDigitSubstitutionLanguage(), 9);
    EXPECT_EQ(f->GetDigitSubstitutionMethod(), StringDigitSubstituteNational);
    // Saving no format counts as success and creates no key. This is what lets a text style
    // without a format be saved.
    EXPECT_TRUE(SaveStringFormat(nullptr, QStringLiteral("None")));
    EXPECT_FALSE(drawingtest::KeyExists(QStringLiteral("None")));
}

TEST(StyleRecords, EveryRecordRoundTripsThroughASettingsFile)
{
    // The values differ from those of a new style, such as 7 sections against 3 and bevel size 33
    // against 20. As shapeBack starts with the defaults, a match can only come from the file.
    ObjStyle shape;
    shape.m_pen = std::make_unique<Pen>(Color(0xFF102030), 7.0f);
    shape.m_brush = std::make_unique<HatchBrush>(HatchStyleSphere, Color(0xFFABCDEF),
                                                 Color(0xFF010101));
    *shape.m_shadow = OddShadow();
    shape.m_bevel->Size = 33;
    shape.m_smoothEdge->UseSmoothEdge = 1;
    shape.m_blend->Alpha = 99;
    shape.UseBrush = 0;
    shape.SectionCount = 7;
    shape.ExtendType = 3;
    ObjStyle shapeBack;
    // The helper hands both lambdas the key to use: the first saves the record under it, the
    // second loads it into the other record. ASSERT stops the test if either fails, before any
    // values are compared.
    ASSERT_TRUE(RoundTripThroughFile([&](const QString& k) { return shape.Save(k); },
                                     [&](const QString& k) { return shapeBack.Load(k); }));
    EXPECT_EQ(shapeBack.m_pen->GetWidth(), 7.0f);
    EXPECT_EQ(shapeBack.m_brush->GetType(), BrushTypeHatchFill);
    ExpectSameShadow(*shapeBack.m_shadow, OddShadow());
    EXPECT_EQ(shapeBack.m_bevel->Size, 33);
    EXPECT_EQ(shapeBack.m_smoothEdge->UseSmoothEdge, 1);
    EXPECT_EQ(shapeBack.m_blend->Alpha, 99);
    EXPECT_EQ(shapeBack.UseBrush, 0);
    EXPECT_EQ(shapeBack.SectionCount, 7);
    EXPECT_EQ(shapeBack.ExtendType, 3);

    PenObjStyle line;
    line.Tension = 35;
    line.m_smoothEdge->Width = 4;
    // A built-in cap needs nothing beyond its number, in contrast to the custom arrow in the pen
    // test.
    line.m_pen->SetEndCap(LineCapArrowAnchor);
    PenObjStyle lineBack;
    ASSERT_TRUE(RoundTripThroughFile([&](const QString& k) { return line.Save(k); },
                                     [&](const QString& k) { return lineBack.Load(k); }));
    EXPECT_EQ(lineBack.Tension, 35);
    EXPECT_EQ(lineBack.m_smoothEdge->Width, 4);
    EXPECT_EQ(lineBack.m_pen->GetEndCap(), LineCapArrowAnchor);

    ObjTextStyle text;
    // The text has characters outside ASCII to show that the settings file keeps them.
    text.Text = QStringLiteral("Zweite Zeile – ünïcode");
    text.UseRichEdit = 1;
    text.BackgroundColor = 0x00FF00;
    text.m_format->SetAlignment(StringAlignmentFar);
    ObjTextStyle textBack;
    ASSERT_TRUE(RoundTripThroughFile([&](const QString& k) { return text.Save(k); },
                                     [&](const QString& k) { return textBack.Load(k); }));
    EXPECT_EQ(textBack.Text, text.Text);
    EXPECT_EQ(textBack.UseRichEdit, 1);
    EXPECT_EQ(textBack.BackgroundColor, 0x00FF00u);
    // Both parts are optional in a text style, so their presence is asserted before they are used.
    ASSERT_TRUE(textBack.m_format && textBack.m_font);
    EXPECT_EQ(textBack.m_format->GetAlignment(), StringAlignmentFar);
    EXPECT_EQ(textBack.m_font->GetSize(), 16.0f);

    // A stamp keeps its own flags beside the link to its picture file and a smooth edge record;
    // one value of each group is changed so that none can be left out unseen.
    StampProperties stamp;
    stamp.m_strExternalFile = QStringLiteral("/pictures/stamp.png");
    stamp.m_bLink = 0;
    stamp.AddFrame = 1;
    stamp.FrameTextureSize = 12;
    stamp.m_smoothEdge->Width = 2;
    StampProperties stampBack;
    ASSERT_TRUE(RoundTripThroughFile([&](const QString& k) { return stamp.Save(k); },
                                     [&](const QString& k) { return stampBack.Load(k); }));
    EXPECT_EQ(stampBack.m_strExternalFile, stamp.m_strExternalFile);
    EXPECT_EQ(stampBack.m_bLink, 0);
    EXPECT_EQ(stampBack.AddFrame, 1);
    EXPECT_EQ(stampBack.FrameTextureSize, 12);
    EXPECT_EQ(stampBack.m_smoothEdge->Width, 2);

    ClipProperties clip;
    clip.m_strExternalFile = QStringLiteral("mask.png");
    clip.MaskOnly = 1;
    // A new clip has InvertPicture 1 and MaskOnly 0. Both are turned over here, so a load that
    // skipped them would leave the defaults and fail.
    clip.InvertPicture = 0;
    clip.BlendEnabled = 0;
    clip.m_blend = ObjBlend{1, 140};
    ClipProperties clipBack;
    ASSERT_TRUE(RoundTripThroughFile([&](const QString& k) { return clip.Save(k); },
                                     [&](const QString& k) { return clipBack.Load(k); }));
    EXPECT_EQ(clipBack.m_strExternalFile, QStringLiteral("mask.png"));
    EXPECT_EQ(clipBack.MaskOnly, 1);
    EXPECT_EQ(clipBack.InvertPicture, 0);
    EXPECT_EQ(clipBack.BlendEnabled, 0);
    EXPECT_EQ(clipBack.m_blend.Alpha, 140);

    ObjSelectStyle select;
    select.m_strExternalFile = QStringLiteral("shape.qvs");
    ObjSelectStyle selectBack;
    ASSERT_TRUE(RoundTripThroughFile([&](const QString& k) { return select.Save(k); },
                                     [&](const QString& k) { return selectBack.Load(k); }));
    EXPECT_EQ(selectBack.m_strExternalFile, QStringLiteral("shape.qvs"));

    // Small records that usually sit inside a style can be saved by themselves with the same pair
    // of calls.
    ObjBevel bevel{5, 6, 1};
    ObjBevel bevelBack;
    ASSERT_TRUE(RoundTripThroughFile([&](const QString& k) { return bevel.Save(k); },
                                     [&](const QString& k) { return bevelBack.Load(k); }));
    EXPECT_EQ(bevelBack.SmoothDepth, 6);
    EXPECT_EQ(bevelBack.UseBevel, 1);
}

TEST(StyleRecords, RefusalsAndPartialKeys)
{
    SettingsFileScope scope;
    PenObjStyle line;
    line.m_shadow.reset();
    // A line style without its shadow is refused as a whole. The missing pen key shows that the
    // check is made before anything is written, so no partial record is left.
    EXPECT_FALSE(line.Save(QStringLiteral("L")));
    EXPECT_FALSE(drawingtest::KeyExists(QStringLiteral("L\\Pen")));

    ObjTextStyle text;
    text.m_format.reset();
    // A text style is more lenient: a missing format is no error, and its key is simply not
    // created.
    ASSERT_TRUE(text.Save(QStringLiteral("T")));
    EXPECT_FALSE(drawingtest::KeyExists(QStringLiteral("T\\StringFormat")));
    CBCGPRegistrySP sp;
    // Removing the font key by hand gives a record that is only partly stored.
    ASSERT_TRUE(sp.Create(FALSE, FALSE).DeleteKey(QStringLiteral("T\\Font")));
    ObjTextStyle back;
    // Loading still succeeds. A new text style starts with a font, so null here means that Load
    // clears the parts it does not find and does not keep the old ones.
    ASSERT_TRUE(back.Load(QStringLiteral("T")));
    EXPECT_FALSE(back.m_font);
    EXPECT_FALSE(back.m_format);
    EXPECT_TRUE(back.m_brush);

    // A clip key from before the clip's own settings were kept loads with the defaults.
    ExternalFileLink link;
    link.m_strExternalFile = QStringLiteral("old.png");
    // SaveLink writes only the link to the file, so the key has none of the clip's own values.
    ASSERT_TRUE(link.SaveLink(QStringLiteral("C")));
    ClipProperties clip;
    clip.MaskOnly = 1;
    ClipProperties fresh;
    ASSERT_TRUE(fresh.Load(QStringLiteral("C")));
    EXPECT_EQ(fresh.m_strExternalFile, QStringLiteral("old.png"));
    EXPECT_EQ(fresh.InvertPicture, 1);
    EXPECT_EQ(fresh.MaskOnly, 0);
}

TEST(KitImageGraphics, WrapsTheImageInItsOwnPixelFormatAndDrawsInPlace)
{
    // The green mask tells the two 16-bit formats apart: 0x7E0 has six bits and means 565, 0x3E0
    // has five and means 555.
    for (const DWORD green : {DWORD(0x7E0), DWORD(0x3E0)}) {
        // With BI_BITFIELDS the three colour masks must follow directly after the header in
        // memory, red, green and blue, so header and masks are kept in one struct.
        struct
        {
            BITMAPINFOHEADER h;
            DWORD masks[3];
        } info{};
        info.h.biSize = sizeof(BITMAPINFOHEADER);
        info.h.biWidth = 4;
        info.h.biHeight = 4;
        info.h.biPlanes = 1;
        info.h.biBitCount = 16;
        info.h.biCompression = BI_BITFIELDS;
        info.masks[0] = green == 0x7E0 ? 0xF800 : 0x7C00;
        info.masks[1] = green;
        info.masks[2] = 0x1F;
        FCObjImage img16;
        ASSERT_TRUE(img16.CreateFromInfo(&info.h));
        EXPECT_EQ(KitImageGraphics::PixelFormatOf(img16),
                  green == 0x7E0 ? PixelFormat16bppRGB565 : PixelFormat16bppRGB555);
    }
    FCObjImage img24(4, 4, 24), img8(4, 4, 8);
    EXPECT_EQ(KitImageGraphics::PixelFormatOf(img24), PixelFormat24bppRGB);
    EXPECT_EQ(KitImageGraphics::PixelFormatOf(img8), PixelFormat8bppIndexed);
    // GDI+ cannot draw on indexed bitmaps, so an 8-bit image gets no Graphics and callers have to
    // test for null.
    EXPECT_FALSE(KitImageGraphics(img8, SmoothingModeNone).GetGraphics());

    FCObjImage img(10, 6, 32);
    {
        // The surface lives in its own block so that it is gone before the bits of the image are
        // read.
        KitImageGraphics surface(img, SmoothingModeNone);
        ASSERT_TRUE(surface.GetGraphics());
        EXPECT_EQ(surface.GetBitmap()->GetPixelFormat(), PixelFormat32bppARGB);
        SolidBrush brush(Color(0x80102030));
        surface.GetGraphics()->FillRectangle(&brush, 0, 0, 10, 1); // top row only
    }
    // Column 3 of row 0, the top row. The colour 0x80102030 is stored with its lowest byte first:
    // 0x30, 0x20, 0x10, 0x80.
    const BYTE* top = img.GetBits(3, 0);
    EXPECT_EQ(top[0], 0x30); // blue, green, red, alpha: the alpha channel is kept
    EXPECT_EQ(top[2], 0x10);
    EXPECT_EQ(top[3], 0x80);
    // The row below was not filled and keeps alpha 0, which shows that row 0 is the top for
    // drawing and for GetBits alike.
    EXPECT_EQ(img.GetBits(3, 1)[3], 0);
}

TEST(HdcGraphics, DrawsOnTheContextsOutput)
{
    Bitmap target(20, 20, PixelFormat32bppARGB);
    CDC dc(&target);
    HdcGraphics surface(&dc, SmoothingModeNone);
    ASSERT_TRUE(surface.GetGraphics());
    EXPECT_EQ(surface.GetGraphics()->GetSmoothingMode(), SmoothingModeNone);
    SolidBrush blue(Color(0xFF0000FF));
    // The square covers 5 to 14 on both axes, so (8, 8) is inside. GetPixel reads it back through
    // the device context as a COLORREF, where blue is 0xFF0000.
    surface.GetGraphics()->FillRectangle(&blue, 5, 5, 10, 10);
    EXPECT_EQ(dc.GetPixel(8, 8), 0xFF0000u);
    // A null context is accepted and gives an object without Graphics, so callers test GetGraphics
    // and not the constructor.
    EXPECT_FALSE(HdcGraphics(nullptr, SmoothingModeAntiAlias).GetGraphics());
}
