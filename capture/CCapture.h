#pragma once
// A capture profile: what kind of result a capture gives (image, text or video), which input
// produces it, the options of every input kind, the cursor, start and stop options, and the
// filter and output lists the result passes through. A profile is saved as a key tree through
// the settings store, so the same code writes it to the registry or to a profile file.

#include "options/CCursorOptions.h"
#include "options/CInput.h"
#include "options/StartStopOptions.h"

#include <QString>

#include <memory>
#include <vector>

class CFilters;
class COutputs;
class CObjectOptions;
class CRegionOptions;
class CWindowOptions;
template <class T> class OptionFields;

namespace CaptureMode {
constexpr int Image = 1;
constexpr int Text = 2;
constexpr int Video = 3;
} // namespace CaptureMode

using CInputList = std::vector<std::unique_ptr<CInput>>;

class CCapture
{
public:
    explicit CCapture(int mode);
    CCapture(const CCapture&) = delete;
    // Deletes the input option objects before the members.
    virtual ~CCapture();

    // The common settings and the cursor, start and stop options; neither the inputs, nor the
    // filters and outputs, nor CancelRepeat (CopyFrom copies those).
    CCapture& operator=(const CCapture& other);

    // Writes the profile under the key; false at the first part that fails.
    virtual BOOL Save(const QString& key);
    // Reads the profile from the key. It is read into a copy first, so a key that fails to
    // load (another mode, a missing entry or part) leaves this profile exactly as it was.
    BOOL Load(const QString& key);
    // The profile's own values and parts, which every mode saves and loads first.
    static const OptionFields<CCapture>& Fields();

    // Every setting of another profile of the same class.
    virtual void CopyFrom(const CCapture& other) = 0;
    // A new profile of the same class with its constructor's defaults.
    virtual std::unique_ptr<CCapture> NewProfile() const = 0;

    // Takes the input, writes the capture's file and hands it on (editor or outputs); false on a
    // failure, which ends a timer-activated series. A cancelled input is no failure.
    virtual BOOL Capture() { return FALSE; }
    // Whether Capture() waits for a person: a pick on the screen, a dialog or a file to choose.
    virtual bool WaitsForSomeone() { return false; }

    virtual int MapCommandToInput(UINT commandId) const = 0;
    virtual BOOL Configure() { return 0; }
    virtual COutputs* GetOutputs() = 0;
    virtual CFilters* GetFilters() = 0;
    virtual int SetInputFromCommand(UINT commandId) = 0;
    virtual BOOL IsForegroundScrollWindow() { return FALSE; }
    virtual BOOL IsForegroundScrollRegion() { return FALSE; }
    virtual CRegionOptions* GetRegionOptions() { return nullptr; }
    virtual CWindowOptions* GetWindowOptions() { return nullptr; }
    virtual CObjectOptions* GetObjectOptions() { return nullptr; }
    // A short name and a longer explanation of the current input choice. Asking never changes
    // the profile: an input kind that names nothing is described as the kind it stands for.
    virtual void GetDescription(QString& name, QString& text) const = 0;
    // The input command ids that select the current input; ids the input does not give are left
    // as the caller set them.
    virtual void GetInputCommand(UINT& commandId, UINT& scrollCommandId) const = 0;

    // The "\Default" sub-key: "Size" and one "\Input%d" sub-key per object.
    static BOOL SaveInputs(CInputList& list, const QString& key);
    // Loads the objects in place when the stored "Size" equals the list's length; with another
    // length nothing is loaded and every input keeps its settings.
    static BOOL LoadInputs(CInputList& list, const QString& key);

    // Converts Input to the numbering of the new mode, then sets Mode.
    void ChangeMode(int newMode, int oldMode);

    int Mode;
    QString Description; // line breaks as carriage return plus line feed (DescriptionText)
    int Modifier = 0;   // register-hotkey form: 1 Alt, 2 Control, 4 Shift
    int VirtualKey = 0; // 0 = no hotkey
    int Input = 0;
    short CaptureMultipleAreas = 0;
    int bEnablePreviewWindow = 1;
    CInputList Inputs;
    CCursorOptions CursorOptions;
    CStartOptions StartOptions;
    CStopOptions StopOptions;
    int CancelRepeat = 0;
    // The file the last Capture wrote; empty when it wrote none. Neither saved nor copied.
    QString CaptureFile;

protected:
    // The load chain proper: the base's entries and parts, then each class's own entries.
    virtual BOOL LoadKeys(const QString& key);
    // Copies the common part and the input objects the image, text and video profiles share.
    void CopyInputBase(const CCapture& other, size_t index);
};

// The input kind of the new mode for an input kind of the old one; -1 for a pair of modes the
// table does not know.
int ConvertInputKind(int input, int newMode, int oldMode);

// Creates a profile of the mode stored under the key and loads it; none when the key, its mode
// or the load fails.
std::unique_ptr<CCapture> CreateCaptureFromKey(const QString& key);
// The single profile of a ".qvp" profile file (the settings-file tree under the key "Profile").
std::unique_ptr<CCapture> LoadCaptureProfileFile(const QString& path);
BOOL SaveCaptureProfileFile(const QString& path, CCapture* profile);

// A text as a profile's description keeps it: every line break one carriage return plus line
// feed, the form a settings file keeps (it loses a bare line feed) and gives back on loading.
QString DescriptionText(QString text);

// The key of the profile in a profile file.
extern const char* const kProfileFileKey;

// Hot-key-control flags (1 Shift, 2 Control, 4 Alt) to the register-hotkey form and back.
UINT HotKeyFlagsToModifiers(UINT flags);
UINT ModifiersToHotKeyFlags(UINT modifiers);
