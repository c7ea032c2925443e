/*
 * Implements the plain output and the factory that turns a stored kind into an object of the right
 * class. CreateOutputFromKey reads the kind, checks that the list's mode has it and builds the
 * object with defaults; LoadOutputObject then fills in the settings as a second step. A plain
 * COutput delivers by switching on its kind, whereas the classes with settings bring their own
 * Output.
 */
#include "outputs/COutput.h"

#include "outputs/CWindowOptions.h"
#include "options/CaptureResult.h"
#include "outputs/CExternalToolOptions.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CImageFile.h"
#include "outputs/CMailOptions.h"
#include "outputs/CWordOptions.h"
#include "outputs/CExcelOptions.h"
#include "outputs/CPPTOptions.h"
#include "outputs/CPrinterOptions.h"
#include "outputs/CTextFile.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/ClipboardOutput.h"
#include "outputs/ScreenNoteOutput.h"
#include "outputs/OutputServices.h"
#include "outputs/Ids.h"
#include "platform/registry/CBCGPRegistry.h"
#include "platform/registry/OptionFields.h"

namespace {

const char* const kOutput = "Output";

// Which modes (bit 1 image, 2 text, 4 video) have each kind.
bool ModeHasKind(int mode, int kind)
{
    using namespace OutputKind;
    // This filter runs before NewOutput, whose default case would otherwise build a plain output
    // for a number that is no kind at all.
    switch (kind) {
    case Printer:
    case Clipboard:
    case Wallpaper:
    case Window:
    case Word:
    case Excel:
    case PowerPoint:
    case ScreenNote:
        return mode == OutputMode::Image || mode == OutputMode::Text;
    case File:
    case Mail:
    case ExternalTool:
    case FTP:
    case HTTP:
    case Messenger:
        return true;
    case Window2:
    case Flickr:
        return mode == OutputMode::Image;
    default:
        return false;
    }
}

COutput* NewOutput(int mode, int kind)
{
    using namespace OutputKind;
    switch (kind) {
    case Printer:
        return new CPrinterOptions;
    case File:
        // The file kind is the one whose class depends on the mode: image and text have their own,
        // and what is left is video, which can give null.
        if (mode == OutputMode::Image)
            return new CImageFile;
        if (mode == OutputMode::Text)
            return new CTextFile;
        return CreateVideoFileOutput();
    case Mail:
        return new CMailOptions;
    case ExternalTool:
        return new CExternalToolOptions;
    case FTP:
        return new CFTPOptions;
    case Wallpaper:
        return new CWallpaperOptions;
    case Window:
    case Window2:
        // Both window kinds start as the same default object; what tells them apart has to come
        // from the settings loaded afterwards.
        return static_cast<COutput*>(new CWindowOptions);
    case HTTP:
        return new CHTTPOptions;
    case Word:
        return new CWordOptions;
    case Excel:
        return new CExcelOptions;
    case PowerPoint:
        return new CPPTOptions;
    case Flickr:
        return new CFlickrOptions;
    default:
        return new COutput(kind); // clipboard, screen note, messenger
    }
}

} // namespace

COutput* CreateVideoFileOutput()
{
    const auto& make = GetOutputServices().videoFile;
    // The maker is a callable that may not be set; null then travels up through NewOutput to the
    // caller of CreateOutputFromKey.
    return make ? make() : nullptr;
}

COutput* COutput::Clone() const
{
    // The kind is all the state a plain output has. A class with more fields must override this,
    // or its copies would lose them.
    return new COutput(m_nOutputKind);
}

int COutput::Output(const CaptureResult& result)
{
    switch (m_nOutputKind) {
    case OutputKind::Printer: {
        // A plain output of the printer kind has no print settings, so it prints with a
        // default-made options object.
        CPrinterOptions printer;
        return printer.Output(result);
    }
    case OutputKind::Clipboard:
        return ClipboardOutput(result) ? 1 : 0;
    case OutputKind::ScreenNote:
        return ScreenNoteOutput(result);
    case OutputKind::Messenger:
        return 1; // delivers nothing
    default:
        // A kind whose own class does not deliver has sent nothing.
        return 0;
    }
}

const OptionFields<COutput>& COutput::Fields()
{
    using namespace optionfields;
    // Built once, on the first call, and shared by all outputs after that.
    static const OptionFields<COutput> fields{
        Field(kOutput, &COutput::m_nOutputKind),
    };
    return fields;
}

int COutput::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

int COutput::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

COutput* CreateOutputFromKey(int mode, const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    if (!reg.Open(key))
        return nullptr;
    int kind = 0;
    // A key without the value is treated like a missing key, so the starting 0 is not taken for a
    // stored kind.
    if (!reg.Read(kOutput, kind))
        return nullptr;
    if (!ModeHasKind(mode, kind))
        return nullptr;
    return NewOutput(mode, kind);
}

int LoadOutputObject(COutput* output, const QString& key)
{
    // Null is accepted, so the result of CreateOutputFromKey can be passed on without a check.
    if (output)
        output->Load(key);
    return 1;
}
