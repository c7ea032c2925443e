#pragma once
// One request to the desktop portal: the call names a token, the portal answers later with a
// Response signal on the request object that token names (listened to before the call, so an
// answer that comes at once is not missed). The caller's events go on while it waits.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace portal {

extern const char* const kService;
extern const char* const kPath;

struct Answer
{
    enum Outcome { Granted, Cancelled, Refused, Failed };
    Outcome outcome = Failed;
    QVariantMap results;
    QString reason; // for the log when not granted
    bool timedOut = false; // failed because the desktop said nothing in time
};

// Calls interface.method(arguments..., options) with a fresh handle_token added to the options
// and waits at most timeoutMs in all for the call's reply and the Response.
Answer Ask(const char* interface, const QString& method, QVariantList arguments,
           QVariantMap options, int timeoutMs);

// A fresh token for handle_token or session_handle_token.
QString NewToken();

// The session a CreateSession answer names, sent as a string or (some portals) as an object path.
QString SessionHandle(const QVariantMap& results);

// The answer of one request (org.freedesktop.portal.Request.Response).
class RequestAnswer : public QObject
{
    Q_OBJECT
public:
    bool answered = false;
    uint response = 2;
    QVariantMap results;

signals:
    void done();

public slots:
    void Response(uint code, const QVariantMap& values);
};

} // namespace portal
