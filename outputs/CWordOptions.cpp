/*
 * Sends a capture's files to the shared office routine with Word as the target and stores the
 * LinkToFile setting. Save and Load leave that field alone when the base part fails.
 */
#include "outputs/CWordOptions.h"

#include "options/CaptureResult.h"
#include "outputs/Ids.h"
#include "outputs/OfficeOutput.h"
#include "platform/registry/OptionFields.h"

CWordOptions::CWordOptions() : COutput(OutputKind::Word) {}

COutput* CWordOptions::Clone() const
{
    return new CWordOptions(*this);
}

const OptionFields<CWordOptions>& CWordOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CWordOptions> fields{
        Field("LinkToFile", &CWordOptions::m_bLinkToFile),
    };
    return fields;
}

int CWordOptions::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CWordOptions::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}

int CWordOptions::Output(const CaptureResult& result)
{
    // A result with only text or an image ends here, before the office routine is called.
    if (result.Files.isEmpty())
        return 0;
    return RunOfficeOutputOn(OfficeApplication::Word, result, 0, m_bLinkToFile);
}
