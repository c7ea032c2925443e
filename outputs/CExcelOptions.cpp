/*
 * Adds two switches to the common output settings, stores them beside those, and hands them with
 * the capture result to the shared office output routine.
 */
#include "outputs/CExcelOptions.h"

#include "options/CaptureResult.h"
#include "outputs/Ids.h"
#include "outputs/OfficeOutput.h"
#include "platform/registry/OptionFields.h"

CExcelOptions::CExcelOptions() : COutput(OutputKind::Excel) {}

COutput* CExcelOptions::Clone() const
{
    return new CExcelOptions(*this);
}

const OptionFields<CExcelOptions>& CExcelOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CExcelOptions> fields{
        Field("LinkToFile", &CExcelOptions::m_bLinkToFile),
        Field("New", &CExcelOptions::m_bNew),
    };
    return fields;
}

int CExcelOptions::Save(const QString& key)
{
    // The base settings go first; if they fail, the two switches are not written and the result is
    // 0.
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CExcelOptions::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}

int CExcelOptions::Output(const CaptureResult& result)
{
    return RunOfficeOutputOn(OfficeApplication::Excel, result, m_bNew ? 0 : -1, m_bLinkToFile);
}
