/*
 * Implements the profile for image captures: one option object per input kind, plus the image
 * filters and outputs. The constructor fills Inputs so that an object's position equals its input
 * kind number, and the typed getters, the copying and the descriptions all depend on that. Menu
 * commands are turned into an input kind, and the current choice is turned back into command ids,
 * whose string resources supply the name and explanation shown for it. Saving and loading run the
 * base class's part first and then this class's own field table.
 */
#include "capture/CImageCapture.h"

#include "options/CExtendedWindowOptions.h"
#include "outputs/CWindowOptions.h"
#include "capture/Ids.h"
#include "capture/InputOptions.h"
#include "capturewindows/CaptureTimeDialogs.h"
#include "filters/CFilters.h"
#include "outputs/COutputs.h"
#include "resources/StringTable.h"
#include "platform/registry/OptionFields.h"

// The string resource holds the explanation, a line feed and the name. "Takes a window\nWindow"
// gives the name "Window" and the text "Window\nTakes a window". An entry without a line feed
// serves whole as the name, and the text is then that name followed by a line feed.
void DescribeInputCommand(UINT id, QString& name, QString& text)
{
    const QString entry = LoadStringText(id);
    const int lf = entry.indexOf('\n');
    name = lf < 0 ? entry : entry.mid(lf + 1);
    text = name + "\n" + (lf < 0 ? QString() : entry.left(lf));
}

CImageCapture::CImageCapture()
    : CCapture(CaptureMode::Image), Filters(std::make_unique<CImageFilters>()),
      Outputs(std::make_unique<CImageOutputs>())
{
    Input = ImageInput::Window;
    // The order is fixed: each object must stand at the index of its ImageInput constant, or
    // InputAt casts the wrong object and returns null. The length matters too, as LoadInputs skips
    // the stored inputs when their number differs from this list's.
    Inputs.emplace_back(new CInput(ImageInput::Screen));
    Inputs.emplace_back(new CWindowOptions);
    Inputs.emplace_back(new CObjectOptions);
    Inputs.emplace_back(new CRegionOptions);
    Inputs.emplace_back(new CShapeOptions);
    Inputs.emplace_back(new CInput(ImageInput::Cursor));
    Inputs.emplace_back(new CExtendedWindowOptions);
    Inputs.emplace_back(new CMenuOptions);
    Inputs.emplace_back(new CInput(ImageInput::File));
    Inputs.emplace_back(new CInput(ImageInput::Url));
    Inputs.emplace_back(new CInput(ImageInput::Program));
    Inputs.emplace_back(new CTWAINOptions);
    Inputs.emplace_back(new CClipboardOptions);
    Inputs.emplace_back(new CInput(ImageInput::Wallpaper));
}

CImageCapture::~CImageCapture()
{
    // The list belongs to the base class, but clearing it here destroys the option objects while
    // Filters and Outputs still exist.
    Inputs.clear();
}

// Gives null when the list is too short or the object at that place has another type. The index
// must not be negative, since only the upper end is tested. The result is not const even though
// the method is, which lets the const describing methods and the getters that hand out editable
// options share one lookup.
template <class T> T* CImageCapture::InputAt(int index) const
{
    return index < int(Inputs.size()) ? dynamic_cast<T*>(Inputs[size_t(index)].get()) : nullptr;
}

std::unique_ptr<CCapture> CImageCapture::NewProfile() const
{
    return std::make_unique<CImageCapture>();
}

const OptionFields<CImageCapture>& CImageCapture::Fields()
{
    using namespace optionfields;
    // Save, LoadKeys and CopyFrom all go through this table, so a new setting of this class needs
    // only an entry here to be stored, read and copied.
    static const OptionFields<CImageCapture> fields{
        Field("BackgroundColor", "Background Color", &CImageCapture::BackgroundColor),
        Field("Transparent", &CImageCapture::Transparent),
    };
    return fields;
}

const DispatchTable<CImageCapture>& CImageCapture::Dispatch()
{
    using namespace dispatch;
    using C = CImageCapture;
    // Separate from the stored fields: it also reaches members of the base class, such as Input
    // and CaptureFile, and the latter can only be read.
    static const DispatchTable<C> table{
        Number<C>("Input", &CCapture::Input).Range(0, ImageInput::Count - 1),
        Boolean<C>("CaptureMultipleAreas", &CCapture::CaptureMultipleAreas),
        // A colour as 0x00BBGGRR.
        Number<C>("BackgroundColor", &C::BackgroundColor).Range(0, 0xFFFFFF),
        Shared<C>("ImageCaptureValue", &C::ImageCaptureValue, 'i'),
        Short<C>("bEnablePreviewWindow", &CCapture::bEnablePreviewWindow).YesNo(),
        Shared<C>("EditorToFront", &C::EditorToFront, 'n').YesNo(),
        Shared<C>("ImageCaptureFlag", &C::ImageCaptureFlag, 'n').YesNo(),
        ReadOnlyText<C>("CaptureFile", &CCapture::CaptureFile),
    };
    return table;
}

BOOL CImageCapture::Save(const QString& key)
{
    return CCapture::Save(key) && Fields().Save(key, *this);
}

BOOL CImageCapture::LoadKeys(const QString& key)
{
    // Overrides the load chain rather than Load itself, so the base class still reads into a copy
    // first and a failure in either half leaves the live profile alone.
    return CCapture::LoadKeys(key) && Fields().Load(key, *this);
}

// Does nothing for a profile of another class or for itself. The base assignment leaves out
// inputs, filters and outputs, so they are copied one by one here. Contents are assigned into the
// existing objects, so pointers obtained earlier from the getters stay valid. The option pointers
// are used without a test, which relies on the constructor having put every object in its place.
void CImageCapture::CopyFrom(const CCapture& base)
{
    const auto* other = dynamic_cast<const CImageCapture*>(&base);
    if (!other || other == this)
        return;
    CCapture::operator=(*other);
    Fields().Copy(*other, *this);
    // These kinds are plain CInput objects without options of their own, so copying the shared
    // input part is enough.
    for (int kind : {ImageInput::Screen, ImageInput::Cursor, ImageInput::File, ImageInput::Url,
                     ImageInput::Program, ImageInput::Wallpaper})
        CopyInputBase(*other, size_t(kind));

    *GetWindowOptions() = *other->InputAt<CWindowOptions>(ImageInput::Window);

    // Objects, like shapes further down, are copied in two steps: the shared input part by index,
    // then the class's own settings through its field table.
    auto* object = GetObjectOptions();
    const auto* otherObject = other->InputAt<CObjectOptions>(ImageInput::Object);
    CopyInputBase(*other, ImageInput::Object);
    CObjectOptions::Fields().Copy(*otherObject, *object);

    CRegionOptions::Fields().Copy(*other->InputAt<CRegionOptions>(ImageInput::Region),
                                  *GetRegionOptions());

    auto* shape = GetShapeOptions();
    const auto* otherShape = other->InputAt<CShapeOptions>(ImageInput::Shape);
    CopyInputBase(*other, ImageInput::Shape);
    CShapeOptions::Fields().Copy(*otherShape, *shape);

    *GetExtendedWindowOptions() =
        *other->InputAt<CExtendedWindowOptions>(ImageInput::ExtendedWindow);

    *GetMenuOptions() = *other->InputAt<CMenuOptions>(ImageInput::Menu);
    *GetTWAINOptions() = *other->InputAt<CTWAINOptions>(ImageInput::Twain);

    *GetClipboardOptions() = *other->InputAt<CClipboardOptions>(ImageInput::Clipboard);

    *Filters = *other->Filters;
    *Outputs = *other->Outputs;
}

// Several ids can lead to one kind: the four object commands all give Object, and how the object
// is selected is not recorded here. The window commands have no case of their own and reach Window
// through the default.
int CImageCapture::MapCommandToInput(UINT id) const
{
    using namespace captureids;
    switch (id) {
    case ID_INPUT_SCREEN:
        return ImageInput::Screen;
    case ID_INPUT_OBJECT:
    case ID_INPUT_DYNAMIC_OBJECT:
    case ID_INPUT_STATIC_OBJECT:
    case ID_INPUT_OBJECT_LIST:
        return ImageInput::Object;
    case ID_INPUT_EXTENDED_WINDOW:
        return ImageInput::ExtendedWindow;
    case ID_INPUT_CURSOR:
        return ImageInput::Cursor;
    case ID_INPUT_STATIC_REGION:
        return ImageInput::Region;
    case ID_INPUT_SHAPE:
        return ImageInput::Shape;
    case ID_INPUT_FILE:
        return ImageInput::File;
    case ID_INPUT_URL:
        return ImageInput::Url;
    case ID_INPUT_PROGRAM:
        return ImageInput::Program;
    case ID_INPUT_CLIPBOARD:
        return ImageInput::Clipboard;
    case ID_INPUT_WALLPAPER:
        return ImageInput::Wallpaper;
    case ID_INPUT_MENU:
        return ImageInput::Menu;
    case ID_INPUT_TWAIN:
        return ImageInput::Twain;
    default:
        return ImageInput::Window;
    }
}

int CImageCapture::SetInputFromCommand(UINT commandId)
{
    // Changes only the input kind; the options of the kind, such as its selection method, stay as
    // they are.
    Input = MapCommandToInput(commandId);
    return Input;
}

// The profile keeps ownership of the returned object, as it does for GetFilters and the option
// getters, so the pointer is good only while the profile lives.
COutputs* CImageCapture::GetOutputs()
{
    return Outputs.get();
}

CFilters* CImageCapture::GetFilters()
{
    return Filters.get();
}

BOOL CImageCapture::Configure()
{
    DlgCursorOptions dlg;
    // The dialog edits a copy, so cancelling leaves the profile's cursor options unchanged.
    dlg.m_options = CursorOptions;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CursorOptions = dlg.m_options;
    return TRUE;
}

BOOL CImageCapture::IsForegroundScrollWindow()
{
    const CWindowOptions* window = GetWindowOptions();
    // A scroll method left in the window options counts only while Window is the chosen input; 0
    // means no automatic scrolling.
    return Input == ImageInput::Window && window && window->AutoScroll.AutoScrollMethod != 0;
}

BOOL CImageCapture::IsForegroundScrollRegion()
{
    const CRegionOptions* region = GetRegionOptions();
    // The same rule for regions: both the input kind and a nonzero scroll method are required.
    return Input == ImageInput::Region && region && region->AutoScroll.AutoScrollMethod != 0;
}

CRegionOptions* CImageCapture::GetRegionOptions()
{
    return InputAt<CRegionOptions>(ImageInput::Region);
}

CWindowOptions* CImageCapture::GetWindowOptions()
{
    return InputAt<CWindowOptions>(ImageInput::Window);
}

CObjectOptions* CImageCapture::GetObjectOptions()
{
    return InputAt<CObjectOptions>(ImageInput::Object);
}

CShapeOptions* CImageCapture::GetShapeOptions()
{
    return InputAt<CShapeOptions>(ImageInput::Shape);
}

CExtendedWindowOptions* CImageCapture::GetExtendedWindowOptions()
{
    return InputAt<CExtendedWindowOptions>(ImageInput::ExtendedWindow);
}

CMenuOptions* CImageCapture::GetMenuOptions()
{
    return InputAt<CMenuOptions>(ImageInput::Menu);
}

CTWAINOptions* CImageCapture::GetTWAINOptions()
{
    return InputAt<CTWAINOptions>(ImageInput::Twain);
}

CClipboardOptions* CImageCapture::GetClipboardOptions()
{
    return InputAt<CClipboardOptions>(ImageInput::Clipboard);
}

// An input outside the known kinds, such as the -1 ConvertInputKind gives for an unknown pair of
// modes, is described as Window. Input itself keeps its value.
int CImageCapture::DescribedInput() const
{
    return Input >= 0 && Input < ImageInput::Count ? Input : ImageInput::Window;
}

// The first id names the input and its selection method, the second an automatic scroll, which
// only regions and windows can have. A caller that needs to know whether an id was given must set
// both to 0 beforehand, as GetDescription does.
void CImageCapture::GetInputCommand(UINT& command, UINT& scroll) const
{
    using namespace captureids;
    const auto* object = InputAt<CObjectOptions>(ImageInput::Object);
    const auto* region = InputAt<CRegionOptions>(ImageInput::Region);
    const auto* shape = InputAt<CShapeOptions>(ImageInput::Shape);
    const auto* window = InputAt<CWindowOptions>(ImageInput::Window);
    switch (DescribedInput()) {
    case ImageInput::Screen:
        command = ID_INPUT_SCREEN;
        return;
    case ImageInput::Object: {
        static const UINT kObject[] = {ID_INPUT_STATIC_OBJECT, ID_INPUT_DYNAMIC_OBJECT,
                                       ID_INPUT_OBJECT_LIST};
        // The selection method is the index into the table; a value outside 0 to 2 gives no id.
        if (object->SelectionMethod >= 0 && object->SelectionMethod <= 2)
            command = kObject[object->SelectionMethod];
        return;
    }
    case ImageInput::Region: {
        // Method 1, the dynamic region, gives no id here; GetDescription adds it for its own use.
        if (region->SelectionMethod == 0)
            command = ID_INPUT_STATIC_REGION;
        else if (region->SelectionMethod == 2)
            command = ID_INPUT_FIXED_REGION;
        static const UINT kRegionScroll[] = {ID_INPUT_REGION_VSCROLL, ID_INPUT_REGION_HSCROLL,
                                             ID_INPUT_REGION_SCROLL};
        const int method = region->AutoScroll.AutoScrollMethod;
        // Scroll methods count from 1 because 0 means off, hence the index shift: method 3 picks
        // the third entry, ID_INPUT_REGION_SCROLL.
        if (method >= 1 && method <= 3)
            scroll = kRegionScroll[method - 1];
        return;
    }
    case ImageInput::Shape: {
        static const UINT kShape[] = {ID_INPUT_FREEHAND, ID_INPUT_ELLIPSE, ID_INPUT_CIRCLE,
                                      ID_INPUT_POLYGON};
        // Shape types count from 1 as well: 2 gives the ellipse id, and a type outside 1 to 4
        // gives the general shape id.
        command = shape->ShapeType >= 1 && shape->ShapeType <= 4 ? kShape[shape->ShapeType - 1]
                                                                 : ID_INPUT_SHAPE;
        return;
    }
    case ImageInput::Cursor:
        command = ID_INPUT_CURSOR;
        return;
    case ImageInput::ExtendedWindow:
        command = ID_INPUT_EXTENDED_WINDOW;
        return;
    case ImageInput::Menu:
        command = ID_INPUT_MENU;
        return;
    case ImageInput::File:
        command = ID_INPUT_FILE;
        return;
    case ImageInput::Url:
        command = ID_INPUT_URL;
        return;
    case ImageInput::Program:
        command = ID_INPUT_PROGRAM;
        return;
    case ImageInput::Twain:
        command = ID_INPUT_TWAIN;
        return;
    case ImageInput::Clipboard:
        command = ID_INPUT_CLIPBOARD;
        return;
    case ImageInput::Wallpaper:
        command = ID_INPUT_WALLPAPER;
        return;
    // Only Window gets here, since DescribedInput lets no unknown kind through and each other kind
    // has its own case.
    default: {
        static const UINT kWindow[] = {ID_INPUT_STATIC_WINDOW, ID_INPUT_DYNAMIC_WINDOW,
                                       ID_INPUT_WINDOW_LIST, ID_INPUT_ACTIVE_WINDOW};
        // With selection method 1 and scroll method 1 the caller receives ID_INPUT_DYNAMIC_WINDOW
        // and ID_INPUT_WINDOW_VSCROLL.
        if (window->SelectionMethod >= 0 && window->SelectionMethod <= 3)
            command = kWindow[window->SelectionMethod];
        static const UINT kWindowScroll[] = {ID_INPUT_WINDOW_VSCROLL, ID_INPUT_WINDOW_HSCROLL,
                                             ID_INPUT_WINDOW_SCROLL};
        const int method = window->AutoScroll.AutoScrollMethod;
        if (method >= 1 && method <= 3)
            scroll = kWindowScroll[method - 1];
        return;
    }
    }
}

void CImageCapture::GetDescription(QString& name, QString& text) const
{
    // Zero stands for "no id given", because GetInputCommand leaves an id untouched when it has
    // none to offer.
    UINT command = 0;
    UINT scroll = 0;
    GetInputCommand(command, scroll);
    const int input = DescribedInput();
    // Fills the gap GetInputCommand leaves for selection method 1, so that a dynamic region is
    // described too.
    if (input == ImageInput::Region &&
        InputAt<CRegionOptions>(ImageInput::Region)->SelectionMethod == 1)
        command = captureids::ID_INPUT_DYNAMIC_REGION;
    // Without an id there is no string to load, and the caller's name and text stay as they were.
    if (command == 0)
        return;
    DescribeInputCommand(command, name, text);
    // A scrolling capture joins two descriptions: the names "A" and "B" become "A+B", and the
    // scroll text follows the first text after an empty line.
    if (scroll != 0 && (input == ImageInput::Window || input == ImageInput::Region)) {
        QString scrollName, scrollText;
        DescribeInputCommand(scroll, scrollName, scrollText);
        name += "+" + scrollName;
        text += "\n\n" + scrollText;
    }
}
