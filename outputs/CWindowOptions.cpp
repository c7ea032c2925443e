#include "outputs/CWindowOptions.h"

#include "options/CaptureResult.h"
#include "outputs/Ids.h"
#include "outputs/OutputServices.h"
#include "outputs/PasteApplications.h"
#include "platform/base/Ask.h"
#include "platform/registry/OptionFields.h"

CWindowOptions::CWindowOptions() : CInput(1), COutput(OutputKind::Window) {}

CWindowOptions::CWindowOptions(const CWindowOptions& other) : CInput(other), COutput(other)
{
    *this = other;
}

CWindowOptions& CWindowOptions::operator=(const CWindowOptions& other)
{
    CInput::operator=(other);
    COutput::operator=(other);
    Fields().Copy(other, *this);
    return *this;
}

COutput* CWindowOptions::Clone() const
{
    auto* copy = new CWindowOptions(*this);
    copy->m_nOutputKind = OutputKind::Window;
    return static_cast<COutput*>(copy);
}

const OptionFields<CWindowOptions>& CWindowOptions::Fields()
{
    using namespace optionfields;
    using C = CWindowOptions;
    static const OptionFields<C> fields{
        Part("", &C::AutoScroll),
        Field("ClientArea", &C::ClientArea).Dispid(5).AsBool(),
        // An X window id (0 for none).
        Field("Handle", &C::Handle).Dispid(2).Range(0),
        Field("XPos", &C::XPos).Dispid(3).Coordinate(),
        Field("YPos", &C::YPos).Dispid(4).Coordinate(),
        Field("DelaySeconds", &C::DelaySeconds),
        Field("MSOfficeWindow", &C::MSOfficeWindow),
        // 0 on the capture overlay, 1 on the live screen, 2 from the window list, 3 the active
        // window, 4 an application's, 5 the one at the stored point, 6 the stored handle.
        Field("SelectionMethod", &C::SelectionMethod).Dispid(1).Range(0, 6),
    };
    return fields;
}

// The output's kind, the input's kind and key path, then the window's own values.
BOOL CWindowOptions::Save(const QString& key)
{
    return COutput::Save(key) && CInput::Save(key) && Fields().Save(key, *this);
}

BOOL CWindowOptions::Load(const QString& key)
{
    return COutput::Load(key) && CInput::Load(key) && Fields().Load(key, *this);
}

bool CWindowOptions::PasteIntoTargetWindow()
{
    // Finding a window and sending the paste keys belong to the capture engine.
    const auto& paste = GetOutputServices().windowPaste;
    return paste ? paste(*this) : false;
}

int CWindowOptions::Output(const CaptureResult& result)
{
    // A stored program the desktop has no counterpart of: said once, the clipboard left alone.
    if (SelectionMethod == 4) {
        const QString missing = PasteApplicationMissingText(MSOfficeWindow);
        if (!missing.isEmpty()) {
            AskMessage(missing, MB_OK | MB_ICONWARNING);
            return 0;
        }
    }
    COutput clipboard(OutputKind::Clipboard);
    if (result.Files.isEmpty()) {
        clipboard.Output(result);
        return PasteIntoTargetWindow() ? 1 : 0;
    }
    // Every file is pasted, in order; the result says whether all of them were.
    bool all = true;
    for (const QString& file : result.Files) {
        CaptureResult one;
        one.Files = QStringList{file};
        clipboard.Output(one);
        all = PasteIntoTargetWindow() && all;
    }
    return all ? 1 : 0;
}

const DispatchTable<CWindowOptions>& CWindowOptions::Dispatch()
{
    static const DispatchTable<CWindowOptions> table = Fields().Dispatch();
    return table;
}
