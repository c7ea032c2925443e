#pragma once
// The photo-service output's settings. The sign-in token is kept in the keyring; the settings
// hold only a reference to it.

#include "outputs/COutput.h"

class CFlickrOptions : public COutput
{
public:
    CFlickrOptions();
    COutput* Clone() const override;
    // Signs in when the token is missing or refused, then uploads every file. False when the
    // service is not set up, the sign-in was cancelled, or an upload failed (each is reported).
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CFlickrOptions>& Fields();
    // Forgets the account: token and user are cleared and the token leaves the keyring at once,
    // so no saved profile can hand it out again.
    void Logout();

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

namespace cppFlickr {
class Flickr;
}

// The two-step sign-in: the first dialog, the browser at the service's sign-in page, the second
// dialog, then the grant exchanged for a token. Loops on failures (each reported); true with the
// account and token, false when the user cancels.
bool FlickrSignIn(cppFlickr::Flickr& client, QString& user, QString& token);

// The service as this installation is set up for it (program-wide section "Flickr": "RestUrl",
// "AuthUrl", "UploadUrl", "ApiKey", and "Secret" in the keyring). None is built in: false when
// any is missing.
bool LoadFlickrService(cppFlickr::Flickr*& client);
