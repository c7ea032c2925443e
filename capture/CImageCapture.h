#pragma once
// The profile that turns one of fourteen input kinds into an image. The input list's index is
// the input kind.

#include "capture/CCapture.h"
#include "platform/base/DispatchProperties.h"

#include <QPoint>

#include <memory>
#include <optional>
#include <vector>

class FCObjImage;

class CImageFilters;
class CCaptureImageFile;
class CImageOutputs;
class CShapeOptions;
class CExtendedWindowOptions;
class CMenuOptions;
class CTWAINOptions;
class CClipboardOptions;

namespace ImageInput {
constexpr int Screen = 0;
constexpr int Window = 1;
constexpr int Object = 2;
constexpr int Region = 3;
constexpr int Shape = 4;
constexpr int Cursor = 5;
constexpr int ExtendedWindow = 6;
constexpr int Menu = 7;
constexpr int File = 8;
constexpr int Url = 9;
constexpr int Program = 10;
constexpr int Twain = 11;
constexpr int Clipboard = 12;
constexpr int Wallpaper = 13;
constexpr int Count = 14;
} // namespace ImageInput

class CImageCapture : public CCapture
{
public:
    CImageCapture();
    ~CImageCapture() override;

    // The base, then "Background Color" and "Transparent".
    BOOL Save(const QString& key) override;
    static const OptionFields<CImageCapture>& Fields();
    void CopyFrom(const CCapture& other) override;
    std::unique_ptr<CCapture> NewProfile() const override;

    int MapCommandToInput(UINT commandId) const override;
    int SetInputFromCommand(UINT commandId) override;
    COutputs* GetOutputs() override;
    CFilters* GetFilters() override;
    // The cursor options in "Cursor Setup", on a copy taken back on OK; whether OK was chosen.
    BOOL Configure() override;
    // Takes the input, plays the shutter sound, applies the filters, writes the capture image
    // file and opens it in the editor or hands it to the outputs.
    BOOL Capture() override;
    bool WaitsForSomeone() override;
    // Opens the written file in the image editor with a copy of the outputs and the corner where
    // the picture stood on the screen; from the picture, when given, which the file holds pixel
    // for pixel (not read again).
    BOOL ShowInEditor(const QString& path, std::optional<QPoint> screenPos = {},
                      const FCObjImage* picture = nullptr);
    // A capture the capture image file could not write (at path; failed says what and why) is
    // kept where the user can still save it: in the image editor, not saved, when the profile
    // shows its captures there, else written to the program's own capture folder (path then
    // names it), else in the editor after all. The user is told what failed, why and where the
    // picture is. True when it was written to the capture folder and the capture goes on there.
    bool KeepUnwrittenCapture(const FCObjImage& picture, CCaptureImageFile& file, QString& path,
                              const QString& failed);

    BOOL IsForegroundScrollWindow() override;
    BOOL IsForegroundScrollRegion() override;
    CRegionOptions* GetRegionOptions() override;
    CWindowOptions* GetWindowOptions() override;
    CObjectOptions* GetObjectOptions() override;
    void GetDescription(QString& name, QString& text) const override;
    void GetInputCommand(UINT& commandId, UINT& scrollCommandId) const override;

    CShapeOptions* GetShapeOptions();
    CExtendedWindowOptions* GetExtendedWindowOptions();
    CMenuOptions* GetMenuOptions();
    CTWAINOptions* GetTWAINOptions();
    CClipboardOptions* GetClipboardOptions();

    // When 0, opening a capture in the editor does not bring the editor forward (process-wide).
    static short EditorToFront;
    // Two process-wide values scripts may set; nothing reads them.
    static int ImageCaptureValue;
    static short ImageCaptureFlag;

    // The properties scripts see.
    static const DispatchTable<CImageCapture>& Dispatch();

    COLORREF BackgroundColor = 0xFFFFFF;
    int Transparent = 1;
    std::unique_ptr<CImageFilters> Filters;
    std::unique_ptr<CImageOutputs> Outputs;

protected:
    BOOL LoadKeys(const QString& key) override;

private:
    struct Taken;
    // The input's pixels; false for a failure that ends the capture.
    bool TakeInput(Taken& taken);
    bool TakeRegion(Taken& taken);
    bool TakeMenu(Taken& taken);
    bool TakeWindow(Taken& taken);
    void TakeFile(Taken& taken);
    // The file at an address the user gives, read as the type its extension names.
    void TakeUrl(Taken& taken);
    // The desktop's wallpaper file; "no wallpaper" when there is none.
    void TakeWallpaper(Taken& taken);
    // The frozen screen cut to the areas the user chooses on the overlay; with the manager's
    // repeat flag and a last overlay selection, a new screenshot cut to that selection without
    // the overlay. False for a failure that ends the capture.
    bool CaptureWithOverlay(Taken& taken);
    std::unique_ptr<FCObjImage> RepeatLastArea();
    template <class T> T* InputAt(int index) const;
    // The input kind the choice of commands describes: a value outside the kinds stands for
    // the window input.
    int DescribedInput() const;
};

// The short name of a two-line string-table entry and the entry as "name\nexplanation".
void DescribeInputCommand(UINT id, QString& name, QString& text);
