#include "outputs/CWindowOptions.h"

#include "capture/options/CaptureResult.h"
#include "outputs/Ids.h"
#include "outputs/OutputServices.h"
#include "settings/OptionValues.h"

namespace {

const char* const kOutput = "Output";

} // namespace

CWindowOptions::CWindowOptions() : CInput(1), COutput(OutputKind::Window) {}

CWindowOptions::CWindowOptions(const CWindowOptions& other) : CInput(other), COutput(other)
{
    *this = other;
}

CWindowOptions& CWindowOptions::operator=(const CWindowOptions& other)
{
    m_nInputKind = other.m_nInputKind;
    m_nOutputKind = other.m_nOutputKind;
    ClientArea = other.ClientArea;
    Handle = other.Handle;
    XPos = other.XPos;
    YPos = other.YPos;
    DelaySeconds = other.DelaySeconds;
    MSOfficeWindow = other.MSOfficeWindow;
    SelectionMethod = other.SelectionMethod;
    AutoScroll = other.AutoScroll;
    return *this;
}

COutput* CWindowOptions::Clone() const
{
    auto* copy = new CWindowOptions(*this);
    copy->m_nOutputKind = OutputKind::Window;
    return static_cast<COutput*>(copy);
}

BOOL CWindowOptions::Save(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    return reg.CreateKey(key) && reg.Write(kOutput, m_nOutputKind) && CInput::Save(key) &&
           AutoScroll.Save(key) &&
           WriteOptionValues(reg, {{"ClientArea", &ClientArea},
                                   {"Handle", &Handle},
                                   {"XPos", &XPos},
                                   {"YPos", &YPos},
                                   {"DelaySeconds", &DelaySeconds},
                                   {"MSOfficeWindow", &MSOfficeWindow},
                                   {"SelectionMethod", &SelectionMethod}});
}

BOOL CWindowOptions::Load(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    return reg.Open(key) && reg.Read(kOutput, m_nOutputKind) && CInput::Load(key) &&
           AutoScroll.Load(key) &&
           ReadOptionValues(reg, {{"ClientArea", &ClientArea},
                                  {"Handle", &Handle},
                                  {"XPos", &XPos},
                                  {"YPos", &YPos},
                                  {"DelaySeconds", &DelaySeconds},
                                  {"MSOfficeWindow", &MSOfficeWindow},
                                  {"SelectionMethod", &SelectionMethod}});
}

bool CWindowOptions::PasteIntoTargetWindow()
{
    // Finding a window and sending the paste keys belong to the capture engine.
    const auto& paste = GetOutputServices().windowPaste;
    return paste ? paste(*this) : false;
}

int CWindowOptions::Output(const CaptureResult& result)
{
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
    static const DispatchTable<CWindowOptions> table{
        MemberProperty("SelectionMethod", &CWindowOptions::SelectionMethod),
        MemberProperty("Handle", &CWindowOptions::Handle),
        MemberProperty("XPos", &CWindowOptions::XPos),
        MemberProperty("YPos", &CWindowOptions::YPos),
        BoolProperty("ClientArea", &CWindowOptions::ClientArea),
    };
    return table;
}
