#pragma once
// The photo-service client: signed REST calls, the browser sign-in address, and the photo
// upload, over the outputs' network client; replies parsed with libxml2 without network access,
// DTD loading or entity substitution. Every call returns 0 on success, the service's error code
// (or -2 for a code of 0) when it refused, -1 when no answer could be had or read, and leaves a
// message for the user in getLastMsg().

#include <QString>

namespace cppFlickr {

// Where the service is: the REST endpoint, the authorisation page and the upload endpoint. They
// must be https, except on this machine (127.0.0.1, ::1, localhost).
struct Endpoints
{
    QString rest;
    QString auth;
    QString upload;
};

class Flickr
{
public:
    Flickr(const QString& apiKey, const QString& secret, const Endpoints& endpoints);

    void setApiKey(const QString& key) { m_apiKey = key.toUtf8(); }
    void setSecret(const QString& secret) { m_secret = secret.toUtf8(); }
    QString getLastMsg() const { return m_lastMsg; }

    int getFrob(QString& frob);
    // The sign-in address for the permission and grant; always 0.
    int createLoginURL(const QString& perms, const QString& frob, QString& url);
    int convertFrobToToken(const QString& frob, QString& token);
    int checkToken(const QString& token, QString& userName);
    // Uploads the file with its title, description, tags and visibility, all signed; the
    // content type follows the file and the part is named by the file's base name.
    int uploadFile(const QString& token, const QString& path, const QString& title,
                   const QString& description, const QString& tags, bool isPublic,
                   bool isFriend, bool isFamily, QString& photoId);

    // The signature of a parameter list ("name", "value", ...): MD5 of the secret followed by
    // every name and value in ascending order of the names, as 32 lower-case hex digits.
    QByteArray Sign(QList<QPair<QByteArray, QByteArray>> params) const;

private:
    int Rest(const QList<QPair<QByteArray, QByteArray>>& params, QByteArray& reply);
    int Check(const QByteArray& reply, void** document);
    bool Allowed(const QString& url);

    QByteArray m_apiKey;
    QByteArray m_secret;
    Endpoints m_endpoints;
    QString m_lastMsg;
};

// URL encoding of the client: letters and digits stay, a blank becomes "+", every other byte
// "%" and two lower-case hex digits.
QByteArray UrlEncode(const QString& text);

} // namespace cppFlickr
