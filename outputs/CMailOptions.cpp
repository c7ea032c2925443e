/*
 * Sends the files of a capture as attachments of one mail, either over SMTP or by way of the
 * desktop's mail program. Output checks the header fields, splits the recipient lists and then
 * takes one of the two routes. The direct route writes the whole message to a temporary file and
 * hands that file to a network job, while the other passes everything as command-line arguments.
 * Both routes show their own error messages, so Output only turns their answer into 1 or 0.
 */
#include "outputs/CMailOptions.h"

#include "options/CaptureResult.h"
#include "outputs/DesktopProgram.h"
#include "outputs/Ids.h"
#include "outputs/MailMessage.h"
#include "outputs/NetTransfer.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "resources/StringTable.h"
#include "settings/ImageFileTypeTable.h"
#include "platform/registry/OptionFields.h"

#include <QDir>
#include <QTemporaryFile>

namespace {

const QString kMailProgram = QStringLiteral("xdg-email");

void ReportNotSent(const QString& why)
{
    AskMessage(LoadStringText(outputids::AFX_IDP_FAILED_MAPI_SEND) + QStringLiteral("\n\n") + why,
               MB_OK | MB_ICONERROR);
}

} // namespace

CMailOptions::CMailOptions() : COutput(OutputKind::Mail) {}

COutput* CMailOptions::Clone() const
{
    return new CMailOptions(*this);
}

const OptionFields<CMailOptions>& CMailOptions::Fields()
{
    using namespace optionfields;
    using C = CMailOptions;
    // The quoted names are the keys the settings are stored under, so renaming one leaves values
    // saved earlier unread. Save and Load share this table, and a new option needs just one entry
    // here.
    static const OptionFields<C> fields{
        Field("DontPrompt", &C::m_bDontPrompt),
        Field("Name", &C::m_strName),
        Field("TO", &C::m_strTO),
        Field("CC", &C::m_strCC),
        Field("Subject", &C::m_strSubject),
        Field("Message", &C::m_strMessage),
    };
    return fields;
}

int CMailOptions::Save(const QString& key)
{
    // The base class writes the output kind first; if that fails, the mail fields are not written.
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CMailOptions::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}

int CMailOptions::Output(const CaptureResult& result)
{
    if (result.Files.isEmpty())
        return 1;
    // A line break in a header field would start a header of its own.
    for (const QString* field : {&m_strName, &m_strTO, &m_strCC, &m_strSubject})
        if (!IsSafeHeaderText(*field)) {
            // The check comes before the route is chosen, so it covers both. The message text is
            // not among the checked fields, because a body may have several lines.
            ReportNotSent(QStringLiteral("The name, the recipients and the subject must be one line each."));
            return 0;
        }
    QStringList to, cc;
    SplitString(m_strTO, ';', to);
    SplitString(m_strCC, ';', cc);
    // Trimming has to come before the removal of empty entries: "A; ;B" splits into "A", " " and
    // "B", and the middle one only becomes empty, and so removable, once it is trimmed.
    for (QStringList* list : {&to, &cc})
        for (QString& address : *list)
            address = address.trimmed();
    to.removeAll(QString());
    cc.removeAll(QString());

    MailServerSettings server;
    server.Load();
    // Sending directly needs all three: no prompt wanted, at least one recipient in either list,
    // and a server name. A direct send that fails returns 0 and does not fall back to the mail
    // program.
    if (m_bDontPrompt && !(to.isEmpty() && cc.isEmpty()) && !server.Server.isEmpty())
        return SendDirectly(server, to, cc, result.Files) ? 1 : 0;
    return OpenInMailProgram(to, cc, result.Files) ? 1 : 0;
}

bool CMailOptions::SendDirectly(const MailServerSettings& server, const QStringList& to,
                                const QStringList& cc, const QStringList& files)
{
    MailMessageParts parts;
    parts.fromName = m_strName;
    // Without a sender of its own, the account's user name serves as the From address.
    parts.fromAddress = server.Sender.isEmpty() ? server.User : server.Sender;
    parts.to = to;
    parts.cc = cc;
    parts.subject = m_strSubject;
    parts.body = m_strMessage;
    parts.attachments = files;
    // A private file of the program's own, gone when the send is over.
    QTemporaryFile message(QDir(quorvex::TempFolder()).filePath(QStringLiteral("quorvex-mail-XXXXXX.eml")));
    // Opening creates the file and fixes its unique name, which fileName() returns below.
    if (!message.open()) {
        ReportNotSent(message.errorString());
        return false;
    }
    // Closing keeps the file on disk, so it can be written and read by name. It is deleted when
    // the QTemporaryFile goes out of scope, so that object must outlive the send.
    message.close();
    QString failure;
    if (!WriteMailMessage(parts, message.fileName(), failure)) {
        ReportNotSent(failure);
        return false;
    }
    net::Session::Mail mail;
    mail.server = server.Server;
    mail.port = server.Port;
    // A mode that is neither Tls nor Plain ends up as StartTls, unknown stored values included.
    mail.security = server.SecurityMode == MailServerSettings::Tls     ? net::Session::Mail::Tls
                    : server.SecurityMode == MailServerSettings::Plain ? net::Session::Mail::Plain
                                                                       : net::Session::Mail::StartTls;
    mail.user = server.User;
    mail.password = server.Password;
    mail.from = parts.fromAddress;
    // The transfer needs every recipient in one list, while the message itself keeps To and Cc
    // apart: two To and one Cc address make three here.
    mail.to = to + cc;
    mail.messageFile = message.fileName();
    net::Reply reply;
    // The job fills reply through a reference to this local, and reply is read right after, so
    // this relies on RunJob returning only when the job is over.
    net::RunJob(0, QStringLiteral("Mail: Progress"),
                [&](net::Session& session) { reply = session.SendMail(mail); });
    // Tested before ok, so that a user who cancels gets no error message; the output still counts
    // as not delivered.
    if (reply.cancelled)
        return false;
    if (!reply.ok) {
        ReportNotSent(reply.error);
        return false;
    }
    return true;
}

bool CMailOptions::MailProgramFound()
{
    return HasDesktopProgram(kMailProgram);
}

bool CMailOptions::OpenInMailProgram(const QStringList& to, const QStringList& cc,
                                     const QStringList& files)
{
    if (!HasDesktopProgram(kMailProgram)) {
        AskMessage(LoadStringText(outputids::AFX_IDP_FAILED_MAPI_LOAD) +
                       QStringLiteral("\n\n%1 was not found.").arg(kMailProgram),
                   MB_OK | MB_ICONERROR);
        return false;
    }
    // One To address A, one Cc address B, subject S and one file F give: --utf8 --cc B --subject S
    // --attach F A. The To addresses go last because xdg-email takes them as plain arguments. The
    // sender name is not passed on.
    QStringList arguments{QStringLiteral("--utf8")};
    for (const QString& address : cc)
        arguments << QStringLiteral("--cc") << address;
    if (!m_strSubject.isEmpty())
        arguments << QStringLiteral("--subject") << m_strSubject;
    if (!m_strMessage.isEmpty())
        arguments << QStringLiteral("--body") << m_strMessage;
    for (const QString& file : files)
        arguments << QStringLiteral("--attach") << file;
    arguments << to;
    QString failure;
    if (!RunDesktopProgram(kMailProgram, arguments, nullptr, &failure)) {
        // Mostly no mail program is set for the desktop: say how to give one, or a server.
        ReportNotSent(failure + QStringLiteral(
                          "\n\nNo mail program took the message. Set the desktop's mail program "
                          "(xdg-mime default <program>.desktop x-scheme-handler/mailto), or let "
                          "this program send it: give a mail server (\"Server\", \"Port\", "
                          "\"User\" and \"Sender\" in the \"Mail\" settings section) and choose "
                          "\"Don't prompt\" with the recipients on the mail output's page."));
        return false;
    }
    return true;
}
