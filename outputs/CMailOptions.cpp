#include "outputs/CMailOptions.h"

#include "settings/OptionValues.h"
#include "outputs/Ids.h"

CMailOptions::CMailOptions() : COutput(OutputKind::Mail) {}

COutput* CMailOptions::Clone() const
{
    return new CMailOptions(*this);
}

int CMailOptions::Save(const QString& key)
{
    return COutput::Save(key) && SaveOptionValues(key, {{"DontPrompt", &m_bDontPrompt},
                                                        {"Name", &m_strName},
                                                        {"TO", &m_strTO},
                                                        {"CC", &m_strCC},
                                                        {"Subject", &m_strSubject},
                                                        {"Message", &m_strMessage}});
}

int CMailOptions::Load(const QString& key)
{
    return COutput::Load(key) && LoadOptionValues(key, {{"DontPrompt", &m_bDontPrompt},
                                                        {"Name", &m_strName},
                                                        {"TO", &m_strTO},
                                                        {"CC", &m_strCC},
                                                        {"Subject", &m_strSubject},
                                                        {"Message", &m_strMessage}});
}
