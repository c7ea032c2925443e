#pragma once
// The mail output's own sending: the program-wide mail server settings (section "Mail", never in
// a profile; the password in the keyring), and one MIME message written to a file so that large
// attachments are streamed rather than held in memory.

#include <QString>
#include <QStringList>

template <class T> class OptionFields;

struct MailServerSettings
{
    enum Security { StartTls = 0, Tls = 1, Plain = 2 };

    QString Server;
    int Port = 587;
    int SecurityMode = StartTls;
    QString User;
    QString Password; // from and to the keyring only
    QString Sender;   // the envelope and "From:" address

    // False when the section is missing (the defaults stay).
    bool Load();
    bool Save();
    // The same under another key than the program's own.
    bool Load(const QString& key);
    bool Save(const QString& key);

    static const OptionFields<MailServerSettings>& Fields();

private:
    QString m_passwordReference;
};

struct MailMessageParts
{
    QString fromName;
    QString fromAddress;
    QStringList to;
    QStringList cc;
    QString subject;
    QString body;
    QStringList attachments; // in order
};

// Whether the text may stand in a header line: no CR or LF, which would start a header of its own.
bool IsSafeHeaderText(const QString& text);

// Writes the message (multipart/mixed, the body as UTF-8 text, each file as a base64 attachment
// named by its base name) to the path. False with the reason when a file cannot be read or the
// message cannot be written.
bool WriteMailMessage(const MailMessageParts& parts, const QString& path, QString& failure);
