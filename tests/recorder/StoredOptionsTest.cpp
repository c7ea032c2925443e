// Every option class's stored form, held to files checked in under tests/fixtures/options: for
// each class a settings file with a new object under "Default" and one with every stored value
// changed under "Changed", and the same two keys as the registry holds them (value types
// included). A class passes when both objects save to exactly those bytes, and when the changed
// key loaded into a new object saves to them again. The table lives with the recorder because the
// recorder's caption filter and video file are the highest option classes; it reaches all others.
//
// QUORVEX_WRITE_OPTION_FIXTURES=<folder> writes the files instead of reading them (then every
// comparison holds by construction): run it once where the stored form is meant to change, and
// look at the difference before checking it in.

#include "capture/CColorOptions.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/InputOptions.h"
#include "capture/VideoLists.h"
#include "options/CAutoScrollOptions.h"
#include "options/CCursorOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "options/CHighlightOptions.h"
#include "options/CNameTemplate.h"
#include "options/StartStopOptions.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "effects/Ids.h"
#include "filters/CFilter.h"
#include "filters/CFilters.h"
#include "filters/EffectCatalogue.h"
#include "outputs/CExternalToolOptions.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CImageFile.h"
#include "outputs/CMailOptions.h"
#include "outputs/CWordOptions.h"
#include "outputs/CExcelOptions.h"
#include "outputs/CPPTOptions.h"
#include "outputs/COutputs.h"
#include "outputs/MailMessage.h"
#include "outputs/CTextFile.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/CWindowOptions.h"
#include "outputs/Ids.h"
#include "outputs/OutputServices.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/registry/CBCGPRegistry.h"
#include "platform/registry/RegistryDatabase.h"
#include "recorder/CVideoFile.h"
#include "filters/CVideoFilterCaption.h"
#include "settings/CBCGPXMLSettings.h"
#include "tests/common/RegistryDump.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// One object behind its class's own Save and Load.
struct Stored
{
    std::function<bool(const QString&)> save;
    std::function<bool(const QString&)> load;
};

// Both functions hold the same shared object, so it lives as long as either of them, and a save
// after a load writes what that load left in it. The conversion to bool lets classes whose Save
// and Load return another truth type fit the one signature.
template <class T> Stored Hold(std::shared_ptr<T> object)
{
    return {[object](const QString& key) { return bool(object->Save(key)); },
            [object](const QString& key) { return bool(object->Load(key)); }};
}

// One row of the table. It holds recipes and no objects: a test that needs the same state twice
// calls the recipe twice, and no save or load can leak into a later comparison.
struct OptionClass
{
    // Also used as the test's name, so it has to be unique in the table and made only of letters,
    // digits and underscores, as GoogleTest demands. CInput gives CInput.xml and CInput.reg.
    const char* name; // the fixtures' name
    std::function<Stored()> fresh;
    // Starts from the same state as fresh and then applies the class's change, so a value the
    // change leaves alone is saved as a new object has it.
    std::function<Stored()> changed;
};

// A new object, with the clock-given values of the new start and stop records pinned: they are
// the moment the object was made.
constexpr double kPinnedMoment = 45000.5; // 15 March 2023, noon

// The moment is a day count whose fraction is the time of day. Left at the clock's value it would
// differ on every run, and no checked-in file could match it.
void Pin(CStartOptions& start)
{
    start.ScheduledTime = kPinnedMoment;
}

// A stop record embeds a whole start record as its Schedule, so there are two moments to pin: the
// embedded one and its own.
void Pin(CStopOptions& stop)
{
    Pin(stop.Schedule);
    stop.StopTime = kPinnedMoment;
}

// Taken by base reference, so the image, text and video profiles all come through here.
void Pin(CCapture& profile)
{
    Pin(profile.StartOptions);
    Pin(profile.StopOptions);
}

// The arguments are taken by value because the recipes call this again and again with their own
// copies, and an object must not be able to use them up.
template <class T, class... A> std::shared_ptr<T> Make(A... args)
{
    auto object = std::make_shared<T>(args...);
    // True only for classes that one of the Pin overloads accepts; the rest are returned as
    // constructed. The overloads have to stay above this template: one declared further down in
    // this unnamed namespace would not be found, the condition would quietly be false, and the
    // clock's value would reach the saved bytes.
    if constexpr (requires(T& t) { Pin(t); })
        Pin(*object);
    return object;
}

// The class made with the arguments given, and changed by change.
template <class T, class... A>
OptionClass Class(const char* name, std::function<void(T&)> change, A... args)
{
    // Everything is captured by copy, since the recipes outlive this call. T has to be named by
    // the caller, which also lets a generic lambda turn into the std::function. With an argument,
    // as for COutput, both recipes get it: fresh yields a Clipboard output, and changed makes a
    // Clipboard output and then sets it to Printer.
    return {name, [=] { return Hold(Make<T>(args...)); },
            [=] {
                auto object = Make<T>(args...);
                change(*object);
                return Hold(object);
            }};
}

// The changed values, shared by the classes that embed them.

void Change(CAutoScrollOptions& o)
{
    o.AutoScrollMethod = 3;
    o.ForegroundScrollingWindow = 0;
    o.StartingPosition = 2;
    o.WindowScrollDelay = 750;
    o.ScrollIEDocument = 0;
}

void Change(CNameTemplate& o)
{
    o.FileNamingMethod = 2;
    // The ü sends a character outside ASCII through both stored forms, so a change in how text is
    // encoded shows up in the bytes.
    o.Directory = "/srv/shots/Büro";
    o.Filename = "screen shot";
    o.Extension = "jpg";
    o.Prefix().m_strPrefix = "proj-";
    o.DateAndTime().Mode = 3;
    o.Number().m_nCounter = 42;
    o.Number().m_nDigits = 6;
}

void Change(CCursorOptions& o)
{
    o.CursorFile = "/usr/share/cursors/hand.cur";
    o.CursorID = 4;
    o.CursorMethod = CCursorOptions::FileCursor;
}

// The caller chooses the seconds so that delays stored side by side differ: a stop record has 7 in
// its Schedule's delay and 30 in its Repeat, and mixing up the two would change the saved bytes.
void Change(CDelayOptions& o, int seconds)
{
    o.EnableDelayedCapture = 1;
    o.DelaySeconds = seconds;
    // Ninety seconds as a fraction of a day, about 0.00104167. It is 1/960, which has no exact
    // binary form, so the fixture also pins how many digits of a double are written.
    o.Span = 90.0 / 86400.0;
    o.EnableCountdownWindow = 0;
    o.EnableAudio = 1;
}

void Change(CStartOptions& o)
{
    o.Option = 0;
    o.UseDate = 1;
    // 123 days after the pinned day and a quarter into the day: 16 July 2023, 06:00. This replaces
    // the pinned moment that Make put there.
    o.ScheduledTime = 45123.25;
    o.Enable = 1;
    Change(o.Delay, 7);
}

void Change(CStopOptions& o)
{
    Change(o.Schedule);
    // Has to follow the change of Schedule, which sets 45123.25. Moving it to 45124.75, 17 July
    // 2023 at 18:00, keeps the start and stop moments of one profile apart, so that swapping them
    // would be noticed.
    o.Schedule.ScheduledTime = 45124.75;
    Change(o.Repeat, 30);
}

void Change(CHighlightOptions& o)
{
    o.Alpha = 60;
    o.IdShape = 2;
    o.ShapeSize = 64;
    o.HighlightFile = "/home/user/ring.png";
    // The top bit is set: 2147548928 read as unsigned, -2147418368 read as a signed 32-bit number.
    // A change of signedness in the stored form would therefore show.
    o.ShapeColor = 0x8000FF00;
    o.Highlight = 2;
}

void Change(ObjBlend& o)
{
    o.BlendMode = 3;
    o.Alpha = 128;
}

// The two offsets differ in size and in sign, so the fixture shows both a swap of the axes and a
// lost minus sign.
void Change(ObjShadow& o)
{
    o.ShadowColor = 0x00404040;
    Change(o.ShadowBlend);
    o.xShadow = 9;
    o.yShadow = -4;
    o.Blend = 0;
    o.SmoothDepth = 7;
    o.UseShadow = 1;
}

void Change(ObjSmoothEdge& o)
{
    o.Width = 6;
    o.UseSmoothEdge = 1;
}

// The blend, shadow and smooth edge are changed in place through their pointers, so a new style
// must already own them. The brush and the font are replaced by new objects, and the assignment
// frees the old ones.
void Change(ObjTextStyle& o)
{
    o.Blend = 0;
    Change(*o.m_blend);
    o.BackgroundColor = 0x00336699;
    o.TransparentBackground = 0;
    o.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF102030));
    // The brush is replaced although its use is switched off here, so the fixture also records
    // what is kept of a brush that is not in use.
    o.UseBrush = 0;
    Change(*o.m_shadow);
    Change(*o.m_smoothEdge);
    o.m_font = std::make_unique<Gdiplus::Font>(QStringLiteral("DejaVu Serif"), 22.0f,
                                               Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    o.SmoothingMode = 0;
    o.UseRichEdit = 1;
    o.Text = "Words on one line";
}

void Change(ObjBevel& o)
{
    o.Size = 12;
    o.SmoothDepth = 4;
    o.UseBevel = 1;
}

void Change(ObjStyle& o)
{
    o.m_pen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0xFF0000FF), 5.0f);
    // GDI+ takes colours as alpha, red, green, blue: this is green at alpha 128 of 255, while the
    // pen above is fully opaque. A stored form that dropped the alpha would not match.
    o.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0x8000FF00));
    Change(*o.m_blend);
    Change(*o.m_shadow);
    Change(*o.m_smoothEdge);
    Change(*o.m_bevel);
    o.UsePen = 0;
    o.UseBrush = 0;
    o.Blend = 0;
    o.SmoothingMode = 0;
    o.SectionCount = 5;
    o.ExtendType = 2;
}

void Change(PenObjStyle& o)
{
    o.m_pen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0xFF00FFFF), 3.0f);
    Change(*o.m_blend);
    Change(*o.m_shadow);
    Change(*o.m_smoothEdge);
    o.SmoothingMode = 0;
    o.UsePen = 0;
    o.Blend = 0;
    o.Tension = 40;
}

void Change(StampProperties& o)
{
    o.m_bLink = 0;
    o.m_strExternalFile = "/home/user/stamp.png";
    Change(*o.m_blend);
    Change(*o.m_shadow);
    Change(*o.m_smoothEdge);
    o.Blend = 0;
    o.AddInFitSize = 1;
    o.AddFrame = 1;
    o.ExternalFrame = 0;
    o.FlipFrameTexture = 1;
    o.FrameTextureSize = 16;
}

void Change(ClipProperties& o)
{
    o.m_bLink = 0;
    o.m_strExternalFile = "/home/user/clip.png";
    // The blend is a direct member in this class, not behind a pointer as in the styles above.
    Change(o.m_blend);
    o.BlendEnabled = 0;
    o.MaskOnly = 1;
    o.InvertPicture = 0;
}

void Change(ObjSelectStyle& o)
{
    o.m_bLink = 0;
    o.m_strExternalFile = "/tmp/shape.png";
}

// Changes just the value all inputs share. It takes the base class, so it serves both the plain
// CInput row and CTWAINOptions, each with its own number.
void Change(CInput& o, int kind)
{
    o.m_nInputKind = kind;
}

void Change(COutput& o, int kind)
{
    o.m_nOutputKind = kind;
}

void Change(CWindowOptions& o)
{
    o.ClientArea = 1;
    o.Handle = 0x4200007;
    o.XPos = 640;
    o.YPos = 480;
    o.DelaySeconds = 500;
    o.MSOfficeWindow = 3;
    o.SelectionMethod = 2;
    Change(o.AutoScroll);
    // This class carries an input kind as well as an output kind. Both are set directly, since
    // neither of the helpers for plain inputs and outputs covers the two together.
    o.m_nInputKind = 9;
    o.m_nOutputKind = OutputKind::Window2;
}

void Change(CObjectOptions& o)
{
    o.SelectionMethod = 3;
    o.XPos = 12;
    o.YPos = 34;
}

void Change(CRegionOptions& o)
{
    o.SelectionMethod = 1;
    Change(o.AutoScroll);
    // Four different numbers for size and start, so that any two of them exchanged in Save or Load
    // would give other bytes.
    o.Height = 300;
    o.Width = 400;
    o.StartX = 10;
    o.StartY = 20;
    o.UseStartPosition = 1;
}

void Change(CImageFile& o)
{
    Change(o.m_NameTemplate);
    o.m_nImageFileType = 3;
    o.m_nImageColorDepth = 8;
}

void Change(CFTPOptions& o)
{
    o.m_strHostname = "ftp.example.org";
    o.m_nHostPort = 2121;
    o.m_strUsername = "uploader";
    o.m_strAccount = "acct";
    o.m_bPassive = 0;
    o.m_bFirewall = 1;
    o.m_strFirewallHostname = "gate.example.org";
    o.m_nFirewallPort = 8021;
    o.m_strFirewallUsername = "guard";
    o.m_nFirewallType = FirewallScheme::UserAfterLogon;
    o.m_strRemoteFullPath = "/pub/shots";
    o.m_bAllowPlainFtp = 1;
}

void Change(CWatermarkOptions& o)
{
    o.Alpha = 40;
    o.m_strWatermark = "/home/user/mark.png";
    o.Direction = 8;
}

void Change(CVideoFilterCaption& o)
{
    // The font is fetched as a copy, edited and set back whole. Fields not named below keep the
    // value a new caption gives them.
    LOGFONT font = o.GetLogFont();
    // In a LOGFONT a negative height means the height of the characters and a positive one that of
    // the whole cell, so the sign is part of the value and has to survive storing.
    font.lfHeight = -20;
    font.lfWidth = 3;
    font.lfEscapement = 900;
    font.lfOrientation = 900;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfStrikeOut = 1;
    font.lfCharSet = 2;
    font.lfOutPrecision = 3;
    font.lfQuality = 4;
    font.lfPitchAndFamily = 0x22;
    // The face name is a fixed array of 32 characters including the closing zero. This name needs
    // 12; a replacement has to stay within the array, as strcpy does not check.
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    o.SetLogFont(font);
    o.bOutLine = 1;
    o.Direction = 2;
    o.Background = 0x00FFFFFF;
    o.Foreground = 0x00112233;
    o.ShadowColor = 0x00445566;
    o.Outline = 0x00778899;
    o.Transparent = 0;
    o.Wrap = 1;
    o.UseShadow = 1;
    o.UseOutlined = 1;
    o.PosHor = 2;
    o.PosVer = 1;
    Change(o.GetTemplate());
}

// The profile's own values and one entry in each result list; every entry's own values are the
// entry classes' business.
void ChangeProfile(CCapture& o, int input)
{
    // The carriage return and line feed are deliberate test data: by XML's rules a reader turns a
    // bare pair into a single line feed, so only a form that protects them brings both back.
    o.Description = "Two-line\r\ndescription";
    o.Modifier = 3;
    o.VirtualKey = 0x7B;
    // The caller passes the kind that suits its profile class, as image, text and video profiles
    // each have their own set of input kinds.
    o.Input = input;
    o.CaptureMultipleAreas = 1;
    o.bEnablePreviewWindow = 0;
    Change(o.CursorOptions);
    Change(o.StartOptions);
    Change(o.StopOptions);
}

// Building this table runs no option class's constructor; objects are first made inside a test,
// after SetUp has installed the video file maker. A new row needs its two fixture files, and the
// order of the rows does not matter because files are found by name.
const OptionClass kClasses[] = {
    // options
    Class<CInput>("CInput", [](CInput& o) { Change(o, 13); }),
    Class<CAutoScrollOptions>("CAutoScrollOptions", [](auto& o) { Change(o); }),
    Class<CCursorOptions>("CCursorOptions", [](auto& o) { Change(o); }),
    Class<CExtendedWindowOptions>("CExtendedWindowOptions",
                                  [](CExtendedWindowOptions& o) {
                                      o.SpecifiedSize = 0;
                                      o.Width = 1024;
                                      o.Height = 768;
                                      o.PreviewExtendedWindow = 0;
                                      o.SelectExtendedWindow = 1;
                                  }),
    Class<CHighlightOptions>("CHighlightOptions", [](auto& o) { Change(o); }),
    Class<CNameTemplate>("CNameTemplate", [](auto& o) { Change(o); }),
    Class<CDelayOptions>("CDelayOptions", [](auto& o) { Change(o, 25); }),
    Class<CStartOptions>("CStartOptions", [](auto& o) { Change(o); }),
    Class<CStopOptions>("CStopOptions", [](auto& o) { Change(o); }),
    // capture
    Class<CObjectOptions>("CObjectOptions", [](auto& o) { Change(o); }),
    Class<CRegionOptions>("CRegionOptions", [](auto& o) { Change(o); }),
    Class<CShapeOptions>("CShapeOptions",
                         [](CShapeOptions& o) {
                             Change(o.SelectStyle);
                             o.ShapeType = 3;
                         }),
    Class<CMenuOptions>("CMenuOptions", [](CMenuOptions& o) { o.CascadedMenu = 0; }),
    Class<CTWAINOptions>("CTWAINOptions", [](CTWAINOptions& o) { Change(o, 5); }),
    Class<CClipboardOptions>("CClipboardOptions",
                             [](CClipboardOptions& o) { Change(*o.TextObj->GetTextStyle()); }),
    Class<CObjectTextOptions>("CObjectTextOptions",
                              [](CObjectTextOptions& o) {
                                  o.SelectionMethod = 1;
                                  o.ShowName = 0;
                                  o.ShowDescription = 0;
                                  o.ShowValue = 0;
                                  o.ShowLabels = 0;
                                  o.WholeTree = 1;
                                  o.XPos = 5;
                                  o.YPos = 6;
                              }),
    Class<CColorOptions>("CColorOptions", [](CColorOptions& o) { o.ColorFormat = 7; }),
    Class<CImageCapture>("CImageCapture",
                         [](CImageCapture& o) {
                             ChangeProfile(o, ImageInput::Region);
                             o.BackgroundColor = 0x00F0E0D0;
                             o.Transparent = 0;
                             Change(*o.GetRegionOptions());
                             // Region is the chosen input here, so the menu value shows what a
                             // profile stores for an input that is not chosen.
                             o.GetMenuOptions()->CascadedMenu = 0;
                             // The effect id is given twice, once to the filter and once to its
                             // processor, and the two must agree. The list takes over the filter.
                             o.Filters->AddFilter(std::make_unique<CFilterImage>(
                                 effectid::First + 3, CreateEffectProcessor(effectid::First + 3)));
                             auto* file = new CImageFile;
                             Change(*file);
                             // The result is passed as a plain pointer and not deleted here. With
                             // a file of its own class beside a plain output of the Clipboard
                             // kind, the reloaded profile only saves to the same bytes if loading
                             // rebuilds each entry as the right class and in the same order.
                             o.Outputs->AddResult(file);
                             o.Outputs->AddResult(new COutput(OutputKind::Clipboard));
                         }),
    Class<CTextCapture>("CTextCapture",
                        [](CTextCapture& o) {
                            ChangeProfile(o, TextInput::Color);
                            o.GetColorOptions()->ColorFormat = 2;
                            o.Filters->AddFilter(std::make_unique<CFilterTextCaption>());
                            auto* file = new CTextFile;
                            file->m_bAppendToFile = 1;
                            o.Outputs->AddResult(file);
                        }),
    Class<CVideoCapture>("CVideoCapture",
                         [](CVideoCapture& o) {
                             ChangeProfile(o, VideoInput::Region);
                             o.IncludeAudio = 0;
                             o.IncludeKeyboard = 1;
                             // The profile has three highlight records of one class. The cursor's
                             // is changed throughout, the left click's only in Highlight and the
                             // right click's only in ShapeSize, so a record saved under another's
                             // key would be noticed.
                             Change(o.CursorHighlight);
                             o.LeftClickHighlight.Highlight = 1;
                             o.RightClickHighlight.ShapeSize = 20;
                             o.VideoDevice.FrameRate = 25;
                             o.VideoDevice.CaptureMode = 1;
                             o.VideoDevice.TimeLapse = 1;
                             o.VideoDevice.AutoConfigure = 0;
                             o.VideoDevice.Compressor.lQ = 7500;
                             o.AudioDevice.RecorderDevice = 2;
                             o.AudioDevice.CameraDevice = 1;
                             o.AudioDevice.WaveFormat.nChannels = 2;
                             o.AudioDevice.WaveFormat.nSamplesPerSec = 44100;
                             o.StreamCapture = 1;
                             o.PauseBeforeStart = 1;
                             o.FourPixels = 0;
                             o.DisableScreenSaver = 0;
                             o.RestorePointOnPause = 0;
                             o.Start = 1;
                             auto watermark = std::make_unique<CWatermarkOptions>();
                             // Has to come before the move into the list, after which this pointer
                             // is null.
                             Change(*watermark);
                             o.Filters->AddFilter(std::move(watermark));
                             // When this profile is loaded again, its list can make this entry
                             // through the maker that InstallVideoMakers sets up.
                             auto* file = new CVideoFile;
                             Change(file->m_NameTemplate);
                             o.Outputs->AddResult(file);
                         }),
    // outputs
    Class<COutput>("COutput", [](COutput& o) { Change(o, OutputKind::Printer); },
                   OutputKind::Clipboard),
    Class<CFTPOptions>("CFTPOptions", [](auto& o) { Change(o); }),
    Class<CHTTPOptions>("CHTTPOptions",
                        [](CHTTPOptions& o) {
                            o.m_strHostname = "upload.example.org";
                            o.m_strUsername = "poster";
                            o.m_nHostPort = 8080;
                            // Marks a field that is expected to stay out of the stored form: were
                            // it ever saved, this text would turn up in the output and the
                            // comparison would fail.
                            o.m_strRemotePath = "/not/stored";
                        }),
    Class<CMailOptions>("CMailOptions",
                        [](CMailOptions& o) {
                            o.m_bDontPrompt = 1;
                            o.m_strName = "Shots";
                            o.m_strTO = "a@example.org; b@example.org";
                            o.m_strCC = "c@example.org";
                            // The apostrophe is a character that XML writers may escape, so the
                            // fixture pins which spelling is used.
                            o.m_strSubject = "Today's capture";
                            o.m_strMessage = "See the attached picture.";
                        }),
    // The mail server record; without a password it never reaches the keyring.
    Class<MailServerSettings>("MailServerSettings",
                              [](MailServerSettings& o) {
                                  o.Server = "smtp.example.org";
                                  o.Port = 465;
                                  o.SecurityMode = MailServerSettings::Tls;
                                  o.User = "poster";
                                  o.Sender = "poster@example.org";
                              }),
    Class<CExternalToolOptions>("CExternalToolOptions",
                                [](CExternalToolOptions& o) {
                                    o.m_Tool.SetCommand("/usr/bin/gimp");
                                    o.m_Tool.m_strArguments = "--new-instance";
                                    o.m_Tool.m_strInitialDirectory = "/home/user";
                                    o.m_Tool.m_strLabel = "GIMP";
                                }),
    Class<CImageFile>("CImageFile", [](auto& o) { Change(o); }),
    Class<CTextFile>("CTextFile",
                     [](CTextFile& o) {
                         Change(o.m_NameTemplate);
                         o.m_bAppendToFile = 1;
                     }),
    Class<CWallpaperOptions>("CWallpaperOptions",
                             [](CWallpaperOptions& o) { o.m_nWallpaperOutput = 2; }),
    Class<CWordOptions>("CWordOptions", [](CWordOptions& o) { o.m_bLinkToFile = 1; }),
    Class<CExcelOptions>("CExcelOptions",
                         [](CExcelOptions& o) {
                             o.m_bLinkToFile = 1;
                             o.m_bNew = 1;
                         }),
    Class<CPPTOptions>("CPPTOptions",
                       [](CPPTOptions& o) {
                           o.m_bLinkToFile = 1;
                           o.m_bNew = 1;
                           o.m_nSlideLayout = 11;
                       }),
    Class<CFlickrOptions>("CFlickrOptions",
                          [](CFlickrOptions& o) {
                              o.m_strUser = "photographer";
                              o.m_bPublic = 0;
                              o.m_bFriend = 0;
                              o.m_bFamily = 0;
                              o.m_strTitle = "Desk";
                              o.m_strDescription = "My desk, captured";
                              o.m_strTags = "desk screen";
                          }),
    Class<CWindowOptions>("CWindowOptions", [](auto& o) { Change(o); }),
    Class<CImageOutputs>("CImageOutputs",
                         [](CImageOutputs& o) {
                             // A changed entry followed by a new one of another class: the list
                             // has to keep the class, the order and the values of each for the
                             // second save to match.
                             auto* mail = new CMailOptions;
                             mail->m_strTO = "x@example.org";
                             o.AddResult(mail);
                             o.AddResult(new CWordOptions);
                         }),
    // filters
    Class<CWatermarkOptions>("CWatermarkOptions", [](auto& o) { Change(o); }),
    Class<CImageFilters>("CImageFilters",
                         [](CImageFilters& o) {
                             // Takes the other end of the effect ids from the image profile above,
                             // which uses one near the first. Again the filter and its processor
                             // must get the same id.
                             o.AddFilter(std::make_unique<CFilterImage>(
                                 effectid::Last, CreateEffectProcessor(effectid::Last)));
                         }),
    // drawing styles, which the tools keep and some inputs embed
    Class<ObjStyle>("ObjStyle", [](auto& o) { Change(o); }),
    Class<PenObjStyle>("PenObjStyle", [](auto& o) { Change(o); }),
    Class<ObjTextStyle>("ObjTextStyle", [](auto& o) { Change(o); }),
    Class<StampProperties>("StampProperties", [](auto& o) { Change(o); }),
    Class<ClipProperties>("ClipProperties", [](auto& o) { Change(o); }),
    Class<ObjSelectStyle>("ObjSelectStyle", [](auto& o) { Change(o); }),
    // recorder
    Class<CVideoFilterCaption>("CVideoFilterCaption", [](auto& o) { Change(o); }),
    Class<CVideoFile>("CVideoFile", [](CVideoFile& o) { Change(o.m_NameTemplate); }),
};

// The program installs the recorder's video file into the video lists.
void InstallVideoMakers()
{
    // Only the video file maker is set; the other services keep the values of a new record. The
    // maker returns a new object on each call, which then belongs to the caller.
    OutputServices outputs;
    outputs.videoFile = [] { return new CVideoFile; };
    SetOutputServices(std::move(outputs));
}

// Switches this thread's settings store to an empty settings-file tree, and back when it goes.
class SettingsFile
{
public:
    SettingsFile()
    {
        // The switch comes before the clearing, so that the trees are emptied with the
        // settings-file store already in place.
        CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass());
        ClearSettingsTrees();
    }
    // Clears before switching back, so nothing saved in this scope is seen by the next one. Scopes
    // must not be nested: the inner one's end would empty the outer one's trees and send its later
    // saves to the registry.
    ~SettingsFile()
    {
        ClearSettingsTrees();
        CBCGPRegistrySP::SetRuntimeClass(nullptr);
    }
    // A copy would clear the trees and switch the store back a second time, possibly in the middle
    // of another scope.
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened becomes a text no fixture can equal, so the comparison fails
    // and names the reason instead of showing an empty value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The two objects saved into one settings file, as its bytes.
QByteArray SettingsFileBytes(const Stored& defaults, const Stored& changed)
{
    // Covers both saves, the writing and the reading back; the store is switched back on every way
    // out, including the early returns.
    SettingsFile scope;
    if (!defaults.save("Default") || !changed.save("Changed"))
        return "(save failed)";
    const QString path = testsupport::TempPath("saved.xml");
    if (!SaveSettingsTreeToFile(FALSE, path))
        return "(not written)";
    // Read back from disk, so the comparison is with what the writer really put there, line ends
    // and encoding included. The same temporary name serves every call, so the bytes have to be
    // taken before the next one.
    return ReadAll(path);
}

// Saves into whatever store is current, so no SettingsFile may be alive when this is called; the
// keys are then found in the registry.
QByteArray RegistryText(const Stored& defaults, const Stored& changed)
{
    if (!defaults.save("Default") || !changed.save("Changed"))
        return "(save failed)";
    QByteArray out;
    testsupport::DumpKey("Default", "Default", out);
    testsupport::DumpKey("Changed", "Changed", out);
    // Both keys go once their text is taken. A key left behind would lend its old values to the
    // next save, and a value that is no longer written would go unnoticed.
    registry::DeleteKey(registry::Root::CurrentUser, "Default");
    registry::DeleteKey(registry::Root::CurrentUser, "Changed");
    return out;
}

QString FixtureFolder()
{
    // An unset variable and one set to nothing both give an empty string, which means comparing
    // and not writing.
    return QString::fromLocal8Bit(qgetenv("QUORVEX_WRITE_OPTION_FIXTURES"));
}

QString FixtureFile(const QString& name)
{
    // CInput.xml is looked for under options/ in the checked-in fixtures, or directly in the given
    // folder when fixtures are being written.
    return FixtureFolder().isEmpty() ? testsupport::FixturePath("options/" + name)
                                     : FixtureFolder() + "/" + name;
}

// The checked-in bytes, or, when fixtures are being written, these bytes written as them.
QByteArray Fixture(const QString& name, const QByteArray& made)
{
    if (!FixtureFolder().isEmpty()) {
        // Makes any missing parent folders too, and also succeeds when the folder is already
        // there.
        QDir().mkpath(FixtureFolder());
        QFile file(FixtureFile(name));
        // Comparing the count catches a partial write as well as a failed one. The file closes at
        // the end of this block, which flushes it; the read below depends on that.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(made) == made.size());
    }
    return ReadAll(FixtureFile(name));
}

class StoredOptions : public ::testing::TestWithParam<OptionClass>
{
protected:
    // Runs ahead of each test's body, so the maker is in place before any profile is made, saved
    // or loaded.
    void SetUp() override { InstallVideoMakers(); }
};

TEST_P(StoredOptions, SettingsFileBytesStayAsTheyWere)
{
    const OptionClass& c = GetParam();
    const QString name = QString::fromLatin1(c.name) + ".xml";
    // The bytes are made in both modes but used only when fixtures are written. The comparison
    // below saves a second pair of new objects, so saving also has to give the same result twice.
    const QByteArray expected = Fixture(name, SettingsFileBytes(c.fresh(), c.changed()));
    // Keeps each fixture under 102400 bytes. The text for a missing file passes this check and
    // fails at the next comparison.
    ASSERT_LT(expected.size(), 100 * 1024);
    EXPECT_EQ(SettingsFileBytes(c.fresh(), c.changed()), expected);

    // The changed key read back into a new object, and saved again beside a new object.
    const Stored loaded = c.fresh();
    {
        // Needs its own block: SettingsFileBytes below opens another scope, and this one has to be
        // gone by then. If a check in here fails and leaves the test, the store is still switched
        // back.
        SettingsFile scope;
        // Loads the fixture itself and not a newly saved file, so this also shows that settings
        // written earlier can still be read.
        ASSERT_TRUE(LoadSettingsTreeFromFile(FALSE, FixtureFile(name)));
        ASSERT_TRUE(loaded.load("Changed"));
    }
    // The reloaded object stands in for the changed one. A value that Load missed would still have
    // its default and make the Changed half differ.
    EXPECT_EQ(SettingsFileBytes(c.fresh(), loaded), expected);
}

TEST_P(StoredOptions, RegistryValuesStayAsTheyWere)
{
    const OptionClass& c = GetParam();
    const QByteArray expected =
        Fixture(QString::fromLatin1(c.name) + ".reg", RegistryText(c.fresh(), c.changed()));
    EXPECT_EQ(RegistryText(c.fresh(), c.changed()), expected);

    const Stored loaded = c.fresh();
    // The .reg text is only compared, so the key to load is made here by saving another changed
    // object. RegistryText above has already removed its own keys.
    ASSERT_TRUE(c.changed().save("Changed"));
    ASSERT_TRUE(loaded.load("Changed"));
    // Has to go before the next save: otherwise a value the loaded object failed to write would
    // still be there from the first save, and the test would pass.
    registry::DeleteKey(registry::Root::CurrentUser, "Changed");
    EXPECT_EQ(RegistryText(c.fresh(), loaded), expected);
}

// Gives two tests for each row, named after the class, such as
// Classes/StoredOptions.RegistryValuesStayAsTheyWere/CInput, so that one class can be run alone
// with a filter.
INSTANTIATE_TEST_SUITE_P(Classes, StoredOptions, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
