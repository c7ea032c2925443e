/*
 * Uploads captured files to a web server, one PUT request per file. Output passes the files to
 * Upload, which builds a base address from the host setting, appends each encoded file name and
 * sends within one network job. The password is stored as a reference and resolved in Load after
 * the user, host and port that make up its id.
 */
#include "outputs/CHTTPOptions.h"

#include "options/CaptureResult.h"
#include "outputs/Ids.h"
#include "outputs/NetTransfer.h"
#include "outputs/SecretStore.h"
#include "platform/base/Ask.h"
#include "platform/registry/OptionFields.h"

#include <QFileInfo>
#include <QUrl>

namespace {
const QString kHttpPasswordLabel = QStringLiteral("Quorvex HTTP upload password");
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

const OptionFields<CHTTPOptions>& CHTTPOptions::Fields()
{
    using namespace optionfields;
    using C = CHTTPOptions;
    static const OptionFields<C> fields{
        Field("Hostname", &C::m_strHostname),
        Field("HostPort", &C::m_nHostPort),
        // Older settings have no logon: they load without one.
        Field("Username", &C::m_strUsername).MissingAs(QString()),
        // The keyring holds the password; the settings hold a reference to it, which Load
        // turns back into the password.
        Field<C>(
            nullptr, "Password", FieldType::Text,
            [](const C& o) {
                return QVariant(secretstore::SettingsValueFor(o.PasswordId(), kHttpPasswordLabel,
                                                              o.m_strPassword,
                                                              o.m_strPasswordReference));
            },
            [](C& o, const QVariant& v) { o.m_strPasswordReference = v.toString(); })
            .MissingAs(QString()),
    };
    return fields;
}

int CHTTPOptions::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CHTTPOptions::Load(const QString& key)
{
    // On failure the password member keeps its former value.
    if (!COutput::Load(key) || !Fields().Load(key, *this))
        return 0;
    // A clear-text password an older profile left moves into the keyring and out of the settings
    // here.
    m_strPassword = secretstore::SecretFromStoredValue(key, QStringLiteral("Password"),
                                                       m_strPasswordReference, PasswordId(),
                                                       kHttpPasswordLabel);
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
    // Cleared at the end of this method. No return may come in between, or later calls would
    // report success without sending anything.
    m_bBusy = 1;
    // The server may be given with "https://" (or "http://") in front; plain http otherwise.
    QUrl base(m_strHostname.contains(QStringLiteral("://")) ? m_strHostname
                                                            : QStringLiteral("http://") + m_strHostname);
    if (base.port() < 0)
        base.setPort(m_nHostPort);
    // Taken in encoded form because the file name is appended encoded too. Trailing slashes go, so
    // "files/up//" gives "/up" and then "/up/a.png"; a bare host gives "/a.png".
    QString folder = base.path(QUrl::FullyEncoded);
    while (folder.endsWith('/'))
        folder.chop(1);
    int sent = 0;
    QString failure;
    bool cancelled = false;
    net::RunJob(0, QStringLiteral("HTTP Server: Progress"), [&](net::Session& session) {
        for (const QString& file : files) {
            QUrl url = base;
            // TolerantMode accepts the percent sequences already in the path. The default mode
            // would encode each percent sign again.
            url.setPath(folder + '/' + net::EncodePath(QFileInfo(file).fileName()),
                        QUrl::TolerantMode);
            const net::Reply reply = session.HttpPut(url.toString(QUrl::FullyEncoded), file,
                                                     m_strUsername, m_strPassword);
            // A cancel leaves the failure text empty, so no message follows.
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
        AskMessage(QStringLiteral("Failed to upload to the HTTP server\n\n") + failure,
                   MB_OK | MB_ICONERROR);
    m_bBusy = 0;
    // If the first of three files is sent and the second fails, the error is shown, the third is
    // not tried and the result is still true.
    return sent > 0;
}
