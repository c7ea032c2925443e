/*
 * Hands a capture to the shared office routine with PowerPoint as the target and stores the
 * settings for it. Save and Load run the base part first, then the Fields list, and skip the list
 * if the base part fails.
 */
#include "outputs/CPPTOptions.h"

#include "options/CaptureResult.h"
#include "outputs/Ids.h"
#include "outputs/OfficeOutput.h"
#include "platform/registry/OptionFields.h"

CPPTOptions::CPPTOptions() : COutput(OutputKind::PowerPoint) {}

COutput* CPPTOptions::Clone() const
{
    return new CPPTOptions(*this);
}

int CPPTOptions::Output(const CaptureResult& result)
{
    // The third argument is 0 when New is set and -1 when it is not.
    return RunOfficeOutputOn(OfficeApplication::PowerPoint, result, m_bNew ? 0 : -1,
                           m_bLinkToFile);
}

const OptionFields<CPPTOptions>& CPPTOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CPPTOptions> fields{
        Field("LinkToFile", &CPPTOptions::m_bLinkToFile),
        Field("New", &CPPTOptions::m_bNew),
        Field("SlideLayout", &CPPTOptions::m_nSlideLayout),
    };
    return fields;
}

int CPPTOptions::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CPPTOptions::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}
