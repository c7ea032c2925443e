/*
 * Runs one user tool over the files of a result, asks for consent before a new command starts, and
 * describes how the tool is stored. For each file, Output checks the command, gets consent through
 * ConfirmToolCommand and then invokes the tool. Consent is kept under its own key, apart from the
 * output's settings. One template builds the field tables of both classes that hold a tool.
 */
#include "outputs/CExternalToolOptions.h"

#include "options/CaptureResult.h"
#include "outputs/Ids.h"
#include "platform/base/Ask.h"
#include "platform/registry/CBCGPRegistry.h"
#include "resources/StringTable.h"
#include "platform/registry/OptionFields.h"

#include <QCryptographicHash>

namespace {
// One value per allowed command, named by the command's digest (a command may hold any
// character, a value name may not).
const QString kConfirmedToolsKey = QStringLiteral("Confirmed Tools");

// The digest covers the exact text, so a command that differs by one space or in letter case has
// another name and is asked about again. The hex form is 64 characters long whatever the length of
// the command.
QString CommandValueName(const QString& command)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(command.toUtf8(), QCryptographicHash::Sha256).toHex());
}
} // namespace

bool ConfirmToolCommand(const QString& command)
{
    const QString name = CommandValueName(command);
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        int allowed = 0;
        // Just the value 1 counts as consent; a missing key, a missing value or another number
        // leads to the question.
        if (reg.Open(kConfirmedToolsKey) && reg.Read(name, allowed) && allowed == 1)
            return true;
    }
    const QString question =
        QStringLiteral("The tool output is about to start this program for the first time:\n\n"
                       "%1\n\nStart it now and from now on?")
            .arg(command);
    // A refusal is not stored, so the next attempt asks again.
    if (!AskYesNo(question))
        return false;
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    // If the key cannot be created, the consent still holds for this call, but the question comes
    // back next time.
    if (reg.CreateKey(kConfirmedToolsKey))
        reg.Write(name, 1);
    return true;
}

CExternalToolOptions::CExternalToolOptions() : COutput(OutputKind::ExternalTool) {}

COutput* CExternalToolOptions::Clone() const
{
    return new CExternalToolOptions(*this);
}

int CExternalToolOptions::Output(const CaptureResult& result)
{
    // A result without files skips the loop and counts as success, even when no command is set.
    for (const QString& path : result.Files) {
        const QString command = m_Tool.GetCommand();
        if (command.isEmpty()) {
            AskMessage(LoadStringText(outputids::IDS_NO_VALID_TOOL), MB_OK);
            return 0;
        }
        // No message here, since the user has just answered no.
        if (!ConfirmToolCommand(command))
            return 0;
        QString failure;
        if (!m_Tool.Invoke({path}, &failure)) {
            AskMessage(QStringLiteral("The tool %1 could not be started: %2").arg(command, failure),
                       MB_OK | MB_ICONERROR);
            return 0;
        }
    }
    return 1;
}

namespace {

// The one user tool of the output and of the scripts' tool object, field by field.
template <class C> OptionFields<C> ToolFields()
{
    using namespace optionfields;
    using T = CBCGPUserTool;
    // The command goes through the tool's getter and setter, while the other three fields are
    // reached by member pointer. A class used as C needs a member m_Tool of type CBCGPUserTool.
    return {
        Field<C>(
            "Command", "Command", FieldType::Text,
            [](const C& o) { return QVariant(o.m_Tool.GetCommand()); },
            [](C& o, const QVariant& v) { o.m_Tool.SetCommand(v.toString()); })
            .Dispid(1),
        Field("Arguments", "Arguments", &C::m_Tool, &T::m_strArguments).Dispid(2),
        Field("InitialDirectory", "InitialDirectory", &C::m_Tool, &T::m_strInitialDirectory)
            .Dispid(3),
        Field("Label", "Label", &C::m_Tool, &T::m_strLabel),
    };
}

} // namespace

const OptionFields<CExternalToolOptions>& CExternalToolOptions::Fields()
{
    static const OptionFields<CExternalToolOptions> fields = ToolFields<CExternalToolOptions>();
    return fields;
}

int CExternalToolOptions::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CExternalToolOptions::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}

const OptionFields<CToolOptions>& CToolOptions::Fields()
{
    static const OptionFields<CToolOptions> fields = ToolFields<CToolOptions>();
    return fields;
}

const DispatchTable<CToolOptions>& CToolOptions::Dispatch()
{
    // Built once from the field table, so a script property is added or changed in ToolFields,
    // which also alters what CExternalToolOptions stores.
    static const DispatchTable<CToolOptions> table = Fields().Dispatch();
    return table;
}
