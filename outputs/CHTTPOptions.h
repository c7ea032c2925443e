#pragma once
// The HTTP upload output: one PUT per file. The server, its port and the user name are stored,
// the password in the keyring; the remote path is kept for the option page while the object lives.

#include "outputs/COutput.h"

class CHTTPOptions : public COutput
{
public:
    CHTTPOptions();
    COutput* Clone() const override;
    // False at once for no files; otherwise Upload.
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CHTTPOptions>& Fields();

    // PUTs each file (named by its file name) to the server with a progress window. Only a 2xx
    // answer counts as sent; the first failure is reported and ends it. True when at least one
    // file was sent, and at once when an upload of this object is running already.
    bool Upload(const QStringList& files);

    int m_bBusy = 0;
    QString m_strHostname;
    QString m_strUsername;
    QString m_strPassword;
    int m_nHostPort = 2077;
    QString m_strRemotePath;

private:
    QString PasswordId() const;
    QString m_strPasswordReference; // as last loaded
};
