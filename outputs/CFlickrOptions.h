#pragma once
// The photo-service output's settings. The sign-in token is kept in the keyring; the settings
// hold only a reference to it.

#include "outputs/COutput.h"

class CFlickrOptions : public COutput
{
public:
    CFlickrOptions();
    COutput* Clone() const override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;

    QString m_strToken;
    QString m_strUser;
    BYTE m_bPublic = 1;
    BYTE m_bFriend = 1;
    BYTE m_bFamily = 1;
    QString m_strTitle;
    QString m_strDescription;
    QString m_strTags;

private:
    QString TokenId() const;

    QString m_strTokenReference; // as last loaded
};
