#include "outputs/CExternalToolOptions.h"

#include "settings/OptionValues.h"
#include "outputs/Ids.h"

CExternalToolOptions::CExternalToolOptions() : COutput(OutputKind::ExternalTool) {}

COutput* CExternalToolOptions::Clone() const
{
    return new CExternalToolOptions(*this);
}

int CExternalToolOptions::Save(const QString& key)
{
    QString command = m_Tool.GetCommand();
    return COutput::Save(key) &&
           SaveOptionValues(key, {{"Command", &command},
                                  {"Arguments", &m_Tool.m_strArguments},
                                  {"InitialDirectory", &m_Tool.m_strInitialDirectory},
                                  {"Label", &m_Tool.m_strLabel}});
}

int CExternalToolOptions::Load(const QString& key)
{
    if (!COutput::Load(key))
        return 0;
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    if (!reg.Open(key))
        return 0;
    QString command;
    if (!reg.Read("Command", command))
        return 0;
    m_Tool.SetCommand(command);
    return ReadOptionValues(reg, {{"Arguments", &m_Tool.m_strArguments},
                                  {"InitialDirectory", &m_Tool.m_strInitialDirectory},
                                  {"Label", &m_Tool.m_strLabel}});
}

const DispatchTable<CToolOptions>& CToolOptions::Dispatch()
{
    static const DispatchTable<CToolOptions> table{
        {"Command", [](const CToolOptions& o) { return QVariant(o.m_Tool.GetCommand()); },
         [](CToolOptions& o, const QVariant& v) { o.m_Tool.SetCommand(v.toString()); }},
        {"Arguments", [](const CToolOptions& o) { return QVariant(o.m_Tool.m_strArguments); },
         [](CToolOptions& o, const QVariant& v) { o.m_Tool.m_strArguments = v.toString(); }},
        {"InitialDirectory",
         [](const CToolOptions& o) { return QVariant(o.m_Tool.m_strInitialDirectory); },
         [](CToolOptions& o, const QVariant& v) { o.m_Tool.m_strInitialDirectory = v.toString(); }},
    };
    return table;
}
