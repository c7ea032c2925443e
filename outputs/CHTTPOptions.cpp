#include "outputs/CHTTPOptions.h"

#include "capture/options/CaptureResult.h"
#include "outputs/Ids.h"
#include "outputs/NetTransfer.h"
#include "outputs/SecretStore.h"
#include "platform/base/Ask.h"
#include "platform/registry/CBCGPRegistry.h"
#include "settings/OptionValues.h"

#include <QFileInfo>
#include <QUrl>

namespace {
const QString kPasswordLabel = QStringLiteral("Quorvex HTTP upload password");
} // namespace

CHTTPOptions::CHTTPOptions() : COutput(OutputKind::HTTP) {}

COutput* CHTTPOptions::Clone() const
{
    return new CHTTPOptions(*this);
}

QString CHTTPOptions::PasswordId() const
{
    return QStringLiteral("http://%1@%2:%3").arg(m_strUsername, m_strHostname).arg(m_nHostPort);
}

int CHTTPOptions::Save(const QString& key)
{
    if (!COutput::Save(key))
        return 0;
    QString password = secretstore::SettingsValueFor(PasswordId(), kPasswordLabel, m_strPassword,
                                                     m_strPasswordReference);
    return SaveOptionValues(key, {{"Hostname", &m_strHostname},
                                  {"HostPort", &m_nHostPort},
                                  {"Username", &m_strUsername},
                                  {"Password", &password}});
}

int CHTTPOptions::Load(const QString& key)
{
    if (!COutput::Load(key) ||
        !LoadOptionValues(key, {{"Hostname", &m_strHostname}, {"HostPort", &m_nHostPort}}))
        return 0;
    // Older settings have no logon.
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    QString stored;
    m_strUsername.clear();
    m_strPassword.clear();
    m_strPasswordReference.clear();
    if (reg.Open(key) && reg.Read("Username", m_strUsername) && reg.Read("Password", stored)) {
        m_strPassword = secretstore::SecretFromSettingsValue(stored, PasswordId(), kPasswordLabel);
        m_strPasswordReference = stored;
    }
    return 1;
}

int CHTTPOptions::Output(const CaptureResult& result)
{
    if (result.Files.isEmpty())
        return 0;
    return Upload(result.Files) ? 1 : 0;
}

bool CHTTPOptions::Upload(const QStringList& files)
{
    if (m_bBusy)
        return true;
    m_bBusy = 1;
    // The server may be given with "https://" (or "http://") in front; plain http otherwise.
    QUrl base(m_strHostname.contains(QStringLiteral("://")) ? m_strHostname
                                                            : QStringLiteral("http://") + m_strHostname);
    if (base.port() < 0)
        base.setPort(m_nHostPort);
    QString folder = base.path(QUrl::FullyEncoded);
    while (folder.endsWith('/'))
        folder.chop(1);
    int sent = 0;
    QString failure;
    bool cancelled = false;
    net::RunJob(0, QStringLiteral("HTTP Server: Progress"), [&](net::Session& session) {
        for (const QString& file : files) {
            QUrl url = base;
            url.setPath(folder + '/' + net::EncodePath(QFileInfo(file).fileName()),
                        QUrl::TolerantMode);
            const net::Reply reply = session.HttpPut(url.toString(QUrl::FullyEncoded), file,
                                                     m_strUsername, m_strPassword);
            if (reply.cancelled) {
                cancelled = true;
                return;
            }
            if (!reply.ok) {
                failure = reply.error;
                return;
            }
            ++sent;
        }
    });
    if (!failure.isEmpty())
        AskMessage(failure, MB_OK | MB_ICONERROR);
    m_bBusy = 0;
    return sent > 0;
}
