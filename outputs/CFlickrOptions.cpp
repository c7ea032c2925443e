#include "outputs/CFlickrOptions.h"

#include "settings/OptionValues.h"
#include "outputs/Ids.h"
#include "outputs/SecretStore.h"

namespace {
const QString kTokenLabel = QStringLiteral("Quorvex photo-service token");
}

CFlickrOptions::CFlickrOptions() : COutput(OutputKind::Flickr) {}

COutput* CFlickrOptions::Clone() const
{
    return new CFlickrOptions(*this);
}

// The token belongs to the signed-in account.
QString CFlickrOptions::TokenId() const
{
    return QStringLiteral("flickr-token:") + m_strUser;
}

int CFlickrOptions::Save(const QString& key)
{
    if (!COutput::Save(key))
        return 0;
    QString token =
        secretstore::SettingsValueFor(TokenId(), kTokenLabel, m_strToken, m_strTokenReference);
    int isPublic = m_bPublic;
    int isFriend = m_bFriend;
    int isFamily = m_bFamily;
    return SaveOptionValues(key, {{"Token", &token},
                                  {"User", &m_strUser},
                                  {"Tilte", &m_strTitle},
                                  {"Desc", &m_strDescription},
                                  {"Tags", &m_strTags},
                                  {"Public", &isPublic},
                                  {"Friend", &isFriend},
                                  {"Family", &isFamily}});
}

int CFlickrOptions::Load(const QString& key)
{
    if (!COutput::Load(key))
        return 0;
    // Nothing changes unless every value is there.
    QString token, user, title, description, tags;
    int isPublic = 0, isFriend = 0, isFamily = 0;
    if (!LoadOptionValues(key, {{"Token", &token},
                                {"User", &user},
                                {"Tilte", &title},
                                {"Desc", &description},
                                {"Tags", &tags},
                                {"Public", &isPublic},
                                {"Friend", &isFriend},
                                {"Family", &isFamily}}))
        return 0;
    m_strUser = user;
    m_strTitle = title;
    m_strDescription = description;
    m_strTags = tags;
    m_bPublic = BYTE(isPublic);
    m_bFriend = BYTE(isFriend);
    m_bFamily = BYTE(isFamily);
    m_strToken = secretstore::SecretFromSettingsValue(token, TokenId(), kTokenLabel);
    m_strTokenReference = token;
    return 1;
}
