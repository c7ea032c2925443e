#pragma once
// The mail output's settings: every file of a result goes as an attachment of one message.

#include "outputs/COutput.h"

class CMailOptions : public COutput
{
public:
    CMailOptions();
    COutput* Clone() const override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;

    int m_bDontPrompt = 0;
    QString m_strName;
    QString m_strTO;
    QString m_strCC;
    QString m_strSubject;
    QString m_strMessage;
};
