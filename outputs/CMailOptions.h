#pragma once
// The mail output: every file of a result goes as an attachment of one message. Preset to send
// without asking, with a recipient and a mail server set up, the program sends it itself over
// SMTP; otherwise the user's mail program opens the message (xdg-email).

#include "outputs/COutput.h"

#include <QStringList>

struct MailServerSettings;

class CMailOptions : public COutput
{
public:
    CMailOptions();
    COutput* Clone() const override;
    // True for a result without files; false, after a message, when the message was not sent or
    // handed to the mail program.
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CMailOptions>& Fields();

    int m_bDontPrompt = 0;
    QString m_strName;
    QString m_strTO;
    QString m_strCC;
    QString m_strSubject;
    QString m_strMessage;

    // The user's mail program with a new message of this subject and body, the files attached.
    bool OpenInMailProgram(const QStringList& to, const QStringList& cc, const QStringList& files);
    // Whether the desktop's mail program (xdg-email) is there to open.
    static bool MailProgramFound();

private:
    bool SendDirectly(const MailServerSettings& server, const QStringList& to,
                      const QStringList& cc, const QStringList& files);
};
