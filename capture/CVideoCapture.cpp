/*
 * Keeps the settings of a video recording profile and hands the recording itself and its dialogs
 * to the functions in GetCaptureServices. One table, built in Fields, drives saving, loading and
 * most of the copying; LoadKeys then checks and completes what came from storage. The input list
 * is indexed by the VideoInput kind, and commands are turned into a kind plus a selection or
 * scroll method inside that kind's options. GetInputCommand and GetDescription go the other way
 * and leave their arguments alone where nothing matches.
 */
#include "capture/CVideoCapture.h"

#include "capture/CImageCapture.h"
#include "capture/CaptureServices.h"
#include "outputs/CWindowOptions.h"
#include "capture/Ids.h"
#include "capture/InputOptions.h"
#include "capture/VideoLists.h"
#include "platform/registry/OptionFields.h"

#include <algorithm>
#include <vector>

namespace {

// A stored wave format is taken only when its channels, rate and bits all make sense; each field
// holds 0 after a load until its value did.
void SetWaveField(WORD& field, int value, bool fits)
{
    // The caller tests the full int before it is narrowed here: a stored channel count of 65538
    // would shrink to 2 as a WORD, but it fails the test and becomes 0.
    field = fits ? WORD(value) : 0;
}

} // namespace

CVideoCapture::CVideoCapture()
    : CCapture(CaptureMode::Video), Filters(std::make_unique<CVideoFilters>()),
      Outputs(std::make_unique<CVideoOutputs>())
{
    Input = VideoInput::Window;
    // The order must follow the VideoInput values, because InputAt uses a kind directly as the
    // position in this list.
    Inputs.emplace_back(new CInput(VideoInput::Screen));
    Inputs.emplace_back(new CWindowOptions);
    Inputs.emplace_back(new CObjectOptions);
    Inputs.emplace_back(new CRegionOptions);
}

CVideoCapture::~CVideoCapture()
{
    Inputs.clear();
}

template <class T> T* CVideoCapture::InputAt(int index) const
{
    // Null when the list ends before the index or the object there has another type. Only the
    // upper end is checked, so the index must not be negative.
    return index < int(Inputs.size()) ? dynamic_cast<T*>(Inputs[size_t(index)].get()) : nullptr;
}

std::unique_ptr<CCapture> CVideoCapture::NewProfile() const
{
    return std::make_unique<CVideoCapture>();
}

const OptionFields<CVideoCapture>& CVideoCapture::Fields()
{
    using namespace optionfields;
    using C = CVideoCapture;
    using V = CVideoDeviceOptions;
    using A = CAudioDeviceOptions;
    // The compressor record's numbers, stored as they are.
    auto compressor = [](const char* stored, auto member) {
        // Each number passes through int and is cast back to the member's own type, so an unsigned
        // value above the int range is stored as a negative number and regains its bits on
        // loading.
        return Field<C>(
                   stored, stored, FieldType::Number,
                   [member](const C& o) { return QVariant(int(o.VideoDevice.Compressor.*member)); },
                   [member](C& o, const QVariant& v) {
                       using M = std::remove_reference_t<decltype(o.VideoDevice.Compressor.*member)>;
                       o.VideoDevice.Compressor.*member = M(v.toInt());
                   })
            .Optional();
    };
    // The setters judge each value alone and mark a bad one with 0; whether the format as a whole
    // is usable is decided in LoadKeys, once all three are in.
    auto wave = [](const char* stored, auto get, auto set) {
        return Field<C>(
                   stored, stored, FieldType::Number,
                   [get](const C& o) { return QVariant(int(get(o.AudioDevice.WaveFormat))); },
                   [set](C& o, const QVariant& v) { set(o.AudioDevice.WaveFormat, v.toInt()); })
            .Optional();
    };
    // Built on the first call and shared by all profiles, so the accessors take the profile as an
    // argument and must not capture one.
    static const OptionFields<C> fields{
        Field("StreamCapture", &C::StreamCapture),
        Field("IncludeKeyboard", &C::IncludeKeyboard),
        Field("IncludeAudio", &C::IncludeAudio),
        // Beside the profile's key, not below it: "<key>Normal".
        Part("Normal", &C::CursorHighlight),
        Part("Left", &C::LeftClickHighlight),
        Part("Right", &C::RightClickHighlight),
        Field("PauseBeforeStart", &C::PauseBeforeStart),
        Field("FourPixels", "4Pixels", &C::FourPixels),
        Field("DisableScreenSaver", &C::DisableScreenSaver),
        Field("RestorePointOnPause", &C::RestorePointOnPause),
        Field("Start", &C::Start),
        // The device options, which profiles written before they were stored lack.
        Field("FrameRate", "FrameRate", &C::VideoDevice, &V::FrameRate).Optional(),
        Field("CaptureMode", "CaptureMode", &C::VideoDevice, &V::CaptureMode).Optional(),
        Field("TimeLapse", "TimeLapse", &C::VideoDevice, &V::TimeLapse).Optional(),
        Field("AutoConfigure", "AutoConfigure", &C::VideoDevice, &V::AutoConfigure).Optional(),
        compressor("CompressorHandler", &COMPVARS::fccHandler),
        compressor("CompressorQuality", &COMPVARS::lQ),
        compressor("CompressorKeyFrames", &COMPVARS::lKey),
        compressor("CompressorDataRate", &COMPVARS::lDataRate),
        Field("RecorderDevice", "RecorderDevice", &C::AudioDevice, &A::RecorderDevice).Optional(),
        Field("CameraDevice", "CameraDevice", &C::AudioDevice, &A::CameraDevice).Optional(),
        wave(
            "AudioChannels", [](const WAVEFORMATEX40& w) { return w.nChannels; },
            [](WAVEFORMATEX40& w, int n) { SetWaveField(w.nChannels, n, n == 1 || n == 2); }),
        wave(
            "AudioSamplesPerSec", [](const WAVEFORMATEX40& w) { return w.nSamplesPerSec; },
            [](WAVEFORMATEX40& w, int n) {
                // Both limits are included. The rate is a DWORD, so it cannot go through
                // SetWaveField, which takes a WORD.
                w.nSamplesPerSec = n >= 1000 && n <= 192000 ? DWORD(n) : 0;
            }),
        wave(
            "AudioBitsPerSample", [](const WAVEFORMATEX40& w) { return w.wBitsPerSample; },
            [](WAVEFORMATEX40& w, int n) { SetWaveField(w.wBitsPerSample, n, n == 8 || n == 16); }),
    };
    return fields;
}

BOOL CVideoCapture::Save(const QString& key)
{
    // The fields are written only after the base has saved; a failure there leaves them unwritten.
    return CCapture::Save(key) && Fields().Save(key, *this);
}

BOOL CVideoCapture::LoadKeys(const QString& key)
{
    if (!CCapture::LoadKeys(key))
        return FALSE;
    WAVEFORMATEX40& w = AudioDevice.WaveFormat;
    // Kept so that a missing or unusable stored format can be undone as a whole. The three fields
    // are then zeroed, since otherwise an old value could not be told from a loaded one and the
    // two might be mixed.
    const WAVEFORMATEX40 before = w;
    w.nChannels = 0;
    w.nSamplesPerSec = 0;
    w.wBitsPerSample = 0;
    const bool ok = Fields().Load(key, *this);
    // One missing or rejected value discards all three. This comes before the check of ok, so that
    // a failed load does not leave zeros in the format either.
    if (w.nChannels == 0 || w.nSamplesPerSec == 0 || w.wBitsPerSample == 0) {
        w = before;
    } else {
        // These two are not stored and must agree with the three that are. Two channels of 16 bits
        // give 2 * 16 / 8 = 4 bytes per block, and at 44100 samples per second 176400 bytes per
        // second.
        w.nBlockAlign = WORD(w.nChannels * w.wBitsPerSample / 8);
        w.nAvgBytesPerSec = w.nSamplesPerSec * w.nBlockAlign;
    }
    if (!ok)
        return FALSE;
    // Stored numbers are forced into range: a frame rate of 0 becomes 1 and 250 becomes 100, while
    // a capture mode other than 1 becomes 0.
    VideoDevice.FrameRate = std::clamp(VideoDevice.FrameRate, 1, 100);
    VideoDevice.CaptureMode = VideoDevice.CaptureMode == 1 ? 1 : 0;
    return TRUE;
}

BOOL CVideoCapture::Capture()
{
    const auto& record = GetCaptureServices().recordVideo;
    // Without a recording function the capture reports success, unlike the two dialog calls below,
    // which report FALSE.
    return record ? record(*this) : TRUE;
}

BOOL CVideoCapture::Configure()
{
    const auto& configure = GetCaptureServices().configureVideo;
    return configure ? configure(*this) : FALSE;
}

BOOL CVideoCapture::EditCaptureOptions(CWnd* parent)
{
    const auto& edit = GetCaptureServices().editVideoOptions;
    return edit ? edit(*this, parent) : FALSE;
}

void CVideoCapture::CopyFrom(const CCapture& base)
{
    // A profile of another class is ignored; copying onto itself is caught in
    // CopyVideoCaptureSettings.
    if (const auto* other = dynamic_cast<const CVideoCapture*>(&base))
        CopyVideoCaptureSettings(*this, *other);
}

// Copies into the target's existing input objects one by one, so option pointers obtained from the
// target earlier stay the ones being filled. The const_casts are there because the option getters
// are not const; the source is only read.
void CopyVideoCaptureSettings(CVideoCapture& target, const CVideoCapture& source)
{
    if (&target == &source)
        return;
    target.CCapture::operator=(source);
    target.Inputs[VideoInput::Screen]->m_nInputKind =
        source.Inputs[VideoInput::Screen]->m_nInputKind;
    *target.GetWindowOptions() = *const_cast<CVideoCapture&>(source).GetWindowOptions();
    CObjectOptions* object = target.GetObjectOptions();
    const CObjectOptions* otherObject = const_cast<CVideoCapture&>(source).GetObjectOptions();
    object->m_nInputKind = otherObject->m_nInputKind;
    CObjectOptions::Fields().Copy(*otherObject, *object);
    CRegionOptions::Fields().Copy(*const_cast<CVideoCapture&>(source).GetRegionOptions(),
                                  *target.GetRegionOptions());
    *target.Filters = *source.Filters;
    *target.Outputs = *source.Outputs;
    // Has to come before the device records: the table also covers some of their fields, and the
    // whole copies that follow must have the last word.
    CVideoCapture::Fields().Copy(source, target);
    // The device records hold more than their stored values (the compressor's state, the whole
    // sound format): they are copied whole.
    target.AudioDevice = source.AudioDevice;
    target.VideoDevice.CopyFrom(source.VideoDevice);
}

int CVideoCapture::MapCommandToInput(UINT id) const
{
    using namespace captureids;
    // The bare numbers returned below are kinds beyond the four positions of the input list, so
    // they have no options object, and GetInputCommand writes nothing for them. Any id without a
    // case, the window commands among them, becomes the window input.
    switch (id) {
    case ID_INPUT_SCREEN:
        return VideoInput::Screen;
    case ID_INPUT_OBJECT:
    case ID_INPUT_DYNAMIC_OBJECT:
    case ID_INPUT_STATIC_OBJECT:
    case ID_INPUT_OBJECT_LIST:
        return VideoInput::Object;
    case ID_INPUT_STATIC_REGION:
    case ID_INPUT_FIXED_REGION:
    case ID_INPUT_REGION:
    case ID_INPUT_REGION_VSCROLL:
    case ID_INPUT_REGION_HSCROLL:
    case ID_INPUT_REGION_SCROLL:
        return VideoInput::Region;
    case ID_INPUT_FILE:
        return 4;
    case ID_INPUT_URL:
        return 8;
    case ID_INPUT_CLIPBOARD:
        return 5;
    case ID_INPUT_MENU:
        return 7;
    case ID_INPUT_TWAIN:
        return VideoInput::Camera;
    default:
        return VideoInput::Window;
    }
}

int CVideoCapture::SetInputFromCommand(UINT id)
{
    using namespace captureids;
    Input = MapCommandToInput(id);
    CWindowOptions* window = GetWindowOptions();
    CRegionOptions* region = GetRegionOptions();
    CObjectOptions* object = GetObjectOptions();
    struct SubMode
    {
        int input;
        UINT id;
        int* field;
        int value;
    };
    // Rebuilt on each call because the rows point into this profile's own options. All three
    // option objects must exist, as the constructor ensures.
    const SubMode table[] = {
        {VideoInput::Window, ID_INPUT_ACTIVE_WINDOW, &window->SelectionMethod, 3},
        {VideoInput::Window, ID_INPUT_DYNAMIC_WINDOW, &window->SelectionMethod, 1},
        {VideoInput::Window, ID_INPUT_STATIC_WINDOW, &window->SelectionMethod, 0},
        {VideoInput::Window, ID_INPUT_WINDOW_LIST, &window->SelectionMethod, 2},
        {VideoInput::Window, ID_INPUT_WINDOW_NOSCROLL, &window->AutoScroll.AutoScrollMethod, 0},
        {VideoInput::Window, ID_INPUT_WINDOW_VSCROLL, &window->AutoScroll.AutoScrollMethod, 1},
        {VideoInput::Window, ID_INPUT_WINDOW_HSCROLL, &window->AutoScroll.AutoScrollMethod, 2},
        {VideoInput::Window, ID_INPUT_WINDOW_SCROLL, &window->AutoScroll.AutoScrollMethod, 3},
        {VideoInput::Region, ID_INPUT_REGION_VSCROLL, &region->AutoScroll.AutoScrollMethod, 1},
        {VideoInput::Region, ID_INPUT_REGION_HSCROLL, &region->AutoScroll.AutoScrollMethod, 2},
        {VideoInput::Region, ID_INPUT_REGION_SCROLL, &region->AutoScroll.AutoScrollMethod, 3},
        {VideoInput::Object, ID_INPUT_DYNAMIC_OBJECT, &object->SelectionMethod, 1},
        {VideoInput::Object, ID_INPUT_STATIC_OBJECT, &object->SelectionMethod, 0},
        {VideoInput::Object, ID_INPUT_OBJECT_LIST, &object->SelectionMethod, 2},
    };
    // A command without a row changes only Input, and the methods chosen earlier stay.
    // ID_INPUT_REGION_HSCROLL, for instance, selects the region input and sets its scroll method
    // to 2, but leaves its selection method alone.
    for (const SubMode& s : table)
        if (s.input == Input && s.id == id)
            *s.field = s.value;
    return Input;
}

COutputs* CVideoCapture::GetOutputs()
{
    return Outputs.get();
}

CFilters* CVideoCapture::GetFilters()
{
    return Filters.get();
}

CRegionOptions* CVideoCapture::GetRegionOptions()
{
    return InputAt<CRegionOptions>(VideoInput::Region);
}

CWindowOptions* CVideoCapture::GetWindowOptions()
{
    return InputAt<CWindowOptions>(VideoInput::Window);
}

CObjectOptions* CVideoCapture::GetObjectOptions()
{
    return InputAt<CObjectOptions>(VideoInput::Object);
}

void CVideoCapture::GetInputCommand(UINT& command, UINT& scroll) const
{
    using namespace captureids;
    const auto* object = InputAt<CObjectOptions>(VideoInput::Object);
    const auto* region = InputAt<CRegionOptions>(VideoInput::Region);
    // Both arguments are written only where a case says so, so the caller must give them starting
    // values. A window input yields the general window command whatever its selection method is.
    switch (Input) {
    case VideoInput::Screen:
        command = ID_INPUT_SCREEN;
        break;
    case VideoInput::Window:
        command = ID_INPUT_WINDOW;
        break;
    case VideoInput::Object: {
        static const UINT kObject[] = {ID_INPUT_STATIC_OBJECT, ID_INPUT_DYNAMIC_OBJECT,
                                       ID_INPUT_OBJECT_LIST};
        const int method = object->SelectionMethod;
        // A method outside the table falls back to the general object command, so an object input
        // is sure to yield one.
        command = method >= 0 && method <= 2 ? kObject[method] : ID_INPUT_OBJECT;
        break;
    }
    case VideoInput::Region: {
        // Only methods 0 and 2 have a command of their own; with another value command keeps what
        // the caller put in.
        const int method = region->SelectionMethod;
        if (method == 0)
            command = ID_INPUT_STATIC_REGION;
        else if (method == 2)
            command = ID_INPUT_FIXED_REGION;
        static const UINT kScroll[] = {ID_INPUT_REGION_VSCROLL, ID_INPUT_REGION_HSCROLL,
                                       ID_INPUT_REGION_SCROLL};
        const int scrollMethod = region->AutoScroll.AutoScrollMethod;
        // Methods 1 to 3 map to positions 0 to 2, so 2 gives the horizontal command; any other
        // value leaves scroll untouched.
        if (scrollMethod >= 1 && scrollMethod <= 3)
            scroll = kScroll[scrollMethod - 1];
        break;
    }
    default:
        break;
    }
}

void CVideoCapture::GetDescription(QString& name, QString& text) const
{
    using namespace captureids;
    // Stays 0 when no command fits, for example for a region whose method is neither 0 nor 2; name
    // and text are then left as they were.
    UINT id = 0;
    switch (Input) {
    case VideoInput::Screen:
        id = ID_INPUT_SCREEN;
        break;
    case VideoInput::Object: {
        static const UINT kObject[] = {ID_INPUT_STATIC_OBJECT, ID_INPUT_DYNAMIC_OBJECT,
                                       ID_INPUT_OBJECT_LIST};
        const int method = InputAt<CObjectOptions>(VideoInput::Object)->SelectionMethod;
        if (method >= 0 && method <= 2)
            id = kObject[method];
        break;
    }
    case VideoInput::Region: {
        const int method = InputAt<CRegionOptions>(VideoInput::Region)->SelectionMethod;
        if (method == 0)
            id = ID_INPUT_STATIC_REGION;
        else if (method == 2)
            id = ID_INPUT_FIXED_REGION;
        break;
    }
    case VideoInput::Camera:
        id = ID_INPUT_CAMERA;
        break;
    default: {
        // Every other kind is described as the window input it stands for; the kind stays.
        static const UINT kWindow[] = {ID_INPUT_STATIC_WINDOW, ID_INPUT_DYNAMIC_WINDOW,
                                       ID_INPUT_WINDOW_LIST, ID_INPUT_ACTIVE_WINDOW};
        const int method = InputAt<CWindowOptions>(VideoInput::Window)->SelectionMethod;
        if (method >= 0 && method <= 3)
            id = kWindow[method];
        break;
    }
    }
    if (id != 0)
        DescribeInputCommand(id, name, text);
}
