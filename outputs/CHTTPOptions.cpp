#include "outputs/CHTTPOptions.h"

#include "settings/OptionValues.h"
#include "outputs/Ids.h"

CHTTPOptions::CHTTPOptions() : COutput(OutputKind::HTTP) {}

COutput* CHTTPOptions::Clone() const
{
    return new CHTTPOptions(*this);
}

int CHTTPOptions::Save(const QString& key)
{
    return COutput::Save(key) &&
           SaveOptionValues(key, {{"Hostname", &m_strHostname}, {"HostPort", &m_nHostPort}});
}

int CHTTPOptions::Load(const QString& key)
{
    return COutput::Load(key) &&
           LoadOptionValues(key, {{"Hostname", &m_strHostname}, {"HostPort", &m_nHostPort}});
}
