/*
 * Sends captured files to the photo service and signs the user in when there is no usable token.
 * LoadFlickrService builds the client from program-wide settings, FlickrSignIn gets a token by way
 * of the browser, and Output joins the two before it uploads. The token itself lives in memory
 * while the profile stores a reference to it. Its secret-store id contains the account name, so
 * Load resolves it after the fields are read and Logout uses the id before it clears the user.
 */
#include "outputs/CFlickrOptions.h"

#include "options/CaptureResult.h"
#include "outputs/Flickr.h"
#include "outputs/Ids.h"
#include "outputs/SecretStore.h"
#include "platform/base/Ask.h"
#include "platform/registry/OptionFields.h"

#include <QDesktopServices>
#include <QUrl>

#include <memory>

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
    // User "ann" gives "flickr-token:ann", so two accounts never share an item.
    return QStringLiteral("flickr-token:") + m_strUser;
}

const OptionFields<CFlickrOptions>& CFlickrOptions::Fields()
{
    using namespace optionfields;
    using C = CFlickrOptions;
    // Where an entry has two names, the second is the stored one. "Tilte" and "Desc" must keep
    // their spelling, or existing profiles would no longer load: under the rule at the end, one
    // missing value fails the whole set.
    static const OptionFields<C> fields(
        {
            // The keyring holds the token; the settings hold a reference to it, turned back
            // into the token once the account is read too.
            Field<C>(
                nullptr, "Token", FieldType::Text,
                [](const C& o) {
                    // The id uses the account name at the time of saving, so a sign-in must set
                    // token and user together.
                    return QVariant(secretstore::SettingsValueFor(
                        o.TokenId(), kTokenLabel, o.m_strToken, o.m_strTokenReference));
                },
                [](C& o, const QVariant& v) { o.m_strTokenReference = v.toString(); }),
            Field("User", &C::m_strUser),
            Field("Title", "Tilte", &C::m_strTitle),
            Field("Description", "Desc", &C::m_strDescription),
            Field("Tags", &C::m_strTags),
            Field("Public", &C::m_bPublic),
            Field("Friend", &C::m_bFriend),
            Field("Family", &C::m_bFamily),
        },
        OptionFields<C>::Rule::AllOrNothing);
    return fields;
}

int CFlickrOptions::Save(const QString& key)
{
    // If the base part cannot be saved, none of the photo-service fields are written.
    return COutput::Save(key) && Fields().Save(key, *this);
}

void CFlickrOptions::Logout()
{
    // The item under this account's id, and the one the settings named when they were read.
    if (!m_strToken.isEmpty())
        secretstore::Store(TokenId(), kTokenLabel, QString());
    // Called for its effect on the secret store; the returned settings value is not needed. It has
    // to run while m_strUser and m_strTokenReference still hold the old account.
    secretstore::SettingsValueFor(TokenId(), kTokenLabel, QString(), m_strTokenReference);
    m_strToken.clear();
    m_strUser.clear();
    m_strTokenReference.clear();
}

int CFlickrOptions::Load(const QString& key)
{
    // Nothing changes unless every value is there.
    if (!COutput::Load(key) || !Fields().Load(key, *this))
        return 0;
    m_strToken = secretstore::SecretFromStoredValue(key, QStringLiteral("Token"),
                                                    m_strTokenReference, TokenId(), kTokenLabel);
    return 1;
}

namespace {

const QString kCaption = QStringLiteral("Quorvex to Flickr Authorization");

// The two sign-in dialogs (32351 and 32352): OK goes on, Cancel ends the sign-in.
bool SignInDialog(bool inProgress)
{
    PromptRequest request;
    request.kind = PromptRequest::MessageBox;
    request.caption = kCaption;
    request.type = MB_OKCANCEL | MB_ICONINFORMATION;
    request.text =
        inProgress
            ? QStringLiteral("Account Information\n\nReturn to this window after you have finished "
                             "the authorization process on Flickr.com and press Continue.\n\nYou "
                             "can revoke this authorization at any time in your account page on "
                             "Flickr.com.\n\nAuthorization status: (Authorization in progress)")
            : QStringLiteral("Account Information\n\nQuorvex to Flickr requires your authorization "
                             "before it can upload images to Flickr.\n\nAuthorizing is a simple "
                             "process which takes place in your web browser. When you're finished, "
                             "return to this window and press the Continue button.\n\n"
                             "Authorization status: (not authorized)");
    // Any answer other than OK, such as a closed dialog, counts as Cancel.
    return Ask(request).result == IDOK;
}

void ErrorBox(const QString& caption, const QString& text)
{
    PromptRequest request;
    request.kind = PromptRequest::MessageBox;
    request.caption = caption;
    request.text = text;
    request.type = MB_OK | MB_ICONSTOP;
    Ask(request);
}

} // namespace

bool LoadFlickrService(cppFlickr::Flickr*& client)
{
    // Cleared first, so the caller finds null after each false return. After true the caller owns
    // the client and must delete it.
    client = nullptr;
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    cppFlickr::Endpoints endpoints;
    QString key, secretValue;
    if (!reg.Open(QStringLiteral("Flickr")) || !reg.Read(QStringLiteral("RestUrl"), endpoints.rest) ||
        !reg.Read(QStringLiteral("AuthUrl"), endpoints.auth) ||
        !reg.Read(QStringLiteral("UploadUrl"), endpoints.upload) ||
        !reg.Read(QStringLiteral("ApiKey"), key) || !reg.Read(QStringLiteral("Secret"), secretValue))
        return false;
    // The id contains the API key, so installations set up with another key use another item: key
    // "abc" gives "flickr-secret:abc".
    const QString secret = secretstore::SecretFromStoredValue(
        QStringLiteral("Flickr"), QStringLiteral("Secret"), secretValue,
        QStringLiteral("flickr-secret:") + key, QStringLiteral("Quorvex photo-service secret"));
    // The reads above only prove that the values exist. This catches those that are there but
    // empty, and a secret that came back empty.
    if (endpoints.rest.isEmpty() || endpoints.auth.isEmpty() || endpoints.upload.isEmpty() ||
        key.isEmpty() || secret.isEmpty())
        return false;
    client = new cppFlickr::Flickr(key, secret, endpoints);
    return true;
}

bool FlickrSignIn(cppFlickr::Flickr& client, QString& user, QString& token)
{
    // Each failure starts over at the first dialog with a new frob, so nothing from a failed round
    // is used again. The caller's user and token are written only on success.
    while (true) {
        if (!SignInDialog(false))
            return false;
        QString frob, url;
        // The login URL is built from the frob, so the frob comes first. These client calls return
        // 0 for success.
        if (client.getFrob(frob) != 0 || client.createLoginURL(QStringLiteral("write"), frob, url) != 0) {
            ErrorBox(QStringLiteral("Authentication Error"), client.getLastMsg());
            continue;
        }
        QDesktopServices::openUrl(QUrl(url));
        // This dialog holds the sign-in until the user is back from the browser; the frob can be
        // exchanged only after the authorization there.
        if (!SignInDialog(true))
            return false;
        // Kept in locals until checkToken has confirmed the new token and supplied the account
        // name that goes with it.
        QString newToken, name;
        if (client.convertFrobToToken(frob, newToken) != 0 ||
            client.checkToken(newToken, name) != 0) {
            ErrorBox(QStringLiteral("convertFrobToToken Error"), client.getLastMsg());
            continue;
        }
        token = newToken;
        user = name;
        return true;
    }
}

int CFlickrOptions::Output(const CaptureResult& result)
{
    cppFlickr::Flickr* raw = nullptr;
    if (!LoadFlickrService(raw)) {
        AskMessage(QStringLiteral("The photo service is not configured: its addresses, API key and "
                                  "secret are missing."),
                   MB_OK | MB_ICONERROR);
        return 0;
    }
    // Takes ownership at once, so the client is released on every return below.
    std::unique_ptr<cppFlickr::Flickr> client(raw);
    QString name;
    // An empty token skips the request to the service. A stored one is checked before the first
    // upload, so a revoked token leads to a new sign-in and not to an error for each file.
    if (m_strToken.isEmpty() || client->checkToken(m_strToken, name) != 0) {
        QString user, token;
        if (!FlickrSignIn(*client, user, token))
            return 0;
        // The new token lives in this object; saving the profile puts it in the keyring.
        m_strToken = token;
        // Set along with the token, because TokenId() builds the id for the next save from it.
        m_strUser = user;
    }
    // One failed upload does not stop the rest: if the second of three fails, its error is shown,
    // the third is still sent and the result is 0.
    bool allSent = true;
    for (const QString& path : result.Files) {
        QString id;
        if (client->uploadFile(m_strToken, path, m_strTitle, m_strDescription, m_strTags,
                               m_bPublic != 0, m_bFriend != 0, m_bFamily != 0, id) != 0) {
            ErrorBox(QStringLiteral("Flickr Upload Error"), client->getLastMsg());
            allSent = false;
        }
    }
    return allSent ? 1 : 0;
}
