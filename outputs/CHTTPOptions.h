#pragma once
// The HTTP upload output's settings. Only the server and its port are stored; the logon and the
// remote path are kept for the option page while the object lives.

#include "outputs/COutput.h"

class CHTTPOptions : public COutput
{
public:
    CHTTPOptions();
    COutput* Clone() const override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;

    int m_bBusy = 0;
    QString m_strHostname;
    QString m_strUsername;
    QString m_strPassword;
    int m_nHostPort = 2077;
    QString m_strRemotePath;
};
