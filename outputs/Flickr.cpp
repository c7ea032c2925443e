/*
 * Talks to the photo service: builds signed requests, sends them through net::RunJob and picks
 * single values out of the XML replies. A REST call runs through Rest, which checks the address,
 * signs and fetches, then through Check, which parses the reply and sorts out its status.
 * uploadFile builds its own multipart body but shares Allowed, Sign and Check. Sign-in takes three
 * calls in order: getFrob, createLoginURL for the browser, then convertFrobToToken with the same
 * frob. Output arguments are written only on success.
 */
#include "outputs/Flickr.h"

#include "outputs/NetTransfer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>

namespace cppFlickr {

namespace {

using Params = QList<QPair<QByteArray, QByteArray>>;

// The delimiter lines, the closing line and the Content-Type header of an upload must all carry
// the same text, or the server finds no parts.
const char* const kBoundary = "QuorvexBoundry";

// The first element child of a node with the name (any name when null).
xmlNode* Child(xmlNode* parent, const char* name = nullptr)
{
    // A null parent gives no rounds, so calls can be nested: Child(Child(root, "auth"), "token")
    // is null when either level is missing. The type test skips the text nodes that white space
    // between elements leaves.
    for (xmlNode* n = parent ? parent->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE &&
            (!name || xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0))
            return n;
    return nullptr;
}

// A null node and a missing attribute both give an empty string, so a caller that must tell them
// apart tests the node first.
QString Attribute(xmlNode* node, const char* name)
{
    if (!node)
        return {};
    // libxml2 hands out a copy that belongs to the caller, so it is converted before it is freed.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return text;
}

// Gathers the text of the node and everything below it. The same ownership rule holds as in
// Attribute.
QString Text(xmlNode* node)
{
    if (!node)
        return {};
    xmlChar* value = xmlNodeGetContent(node);
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return text;
}

// Owns a parsed reply, so that every early return of a caller frees the tree. Check fills doc only
// on success. Nodes point into the tree and are valid only while this object lives, and it must
// not be copied, since both copies would free the same tree.
struct Document
{
    xmlDoc* doc = nullptr;
    ~Document()
    {
        if (doc)
            xmlFreeDoc(doc);
    }
    xmlNode* Root() const { return doc ? xmlDocGetRootElement(doc) : nullptr; }
};

// Each part opens with its delimiter and ends with a line break, so parts can simply be appended
// to each other. The value goes in byte for byte, which is also the form that Sign hashes.
QByteArray Part(const QByteArray& name, const QByteArray& value)
{
    return QByteArray("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"\r\n\r\n" + value + "\r\n";
}

} // namespace

QByteArray UrlEncode(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        // Works on the UTF-8 bytes as unsigned values, since a plain char may be negative above
        // 0x7F. "é" becomes "%c3%a9", and a line feed, a single digit in hex, is padded to "%0a".
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
            out += char(b);
        else if (b == ' ')
            out += '+';
        else
            out += '%' + QByteArray::number(b, 16).rightJustified(2, '0');
    }
    return out;
}

Flickr::Flickr(const QString& apiKey, const QString& secret, const Endpoints& endpoints)
    : m_apiKey(apiKey.toUtf8()), m_secret(secret.toUtf8()), m_endpoints(endpoints)
{
}

// The list is taken by value, so sorting it leaves the caller's order alone. With the secret "S"
// and the parameters method=M and api_key=K, the hashed text is "Sapi_keyKmethodM".
QByteArray Flickr::Sign(Params params) const
{
    // The sort looks at names only and is not stable, so a name must not occur twice or the
    // signature could vary.
    std::sort(params.begin(), params.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray text = m_secret;
    for (const auto& [name, value] : params)
        text += name + value;
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// QUrl gives the scheme and host in lower case and an IPv6 host without its brackets, which is why
// "::1" matches. Plain http passes for just these three spellings of the local machine. A refusal
// leaves its message for the caller.
bool Flickr::Allowed(const QString& url)
{
    const QUrl u(url);
    const QString host = u.host();
    if (u.scheme() == QLatin1String("https") ||
        (u.scheme() == QLatin1String("http") &&
         (host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
          host == QLatin1String("localhost"))))
        return true;
    m_lastMsg = QStringLiteral("The photo service address %1 is not https.").arg(url);
    return false;
}

// Returns 0 as soon as a reply has arrived. An error reported by the service is inside that reply
// and comes to light in Check.
int Flickr::Rest(const Params& params, QByteArray& reply)
{
    if (!Allowed(m_endpoints.rest))
        return -1;
    QByteArray query;
    // Values are encoded for the address only; the signature below covers the raw ones. Encoding
    // before signing would give a different hash.
    for (const auto& [name, value] : params)
        query += (query.isEmpty() ? "" : "&") + name + '=' + value.toPercentEncoding();
    query += "&api_sig=" + Sign(params);
    net::Reply r;
    const QString url = m_endpoints.rest + '?' + QString::fromLatin1(query);
    // RunJob returns only after the job has ended, so the job may use these locals by reference.
    net::RunJob(0, QStringLiteral("Flickr"), [&](net::Session& s) { r = s.HttpGet(url); });
    if (!r.ok) {
        m_lastMsg = QStringLiteral("Could not connect to the server: %1").arg(r.error);
        return -1;
    }
    reply = r.body;
    return 0;
}

// Parses the reply and reads its status; the document is handed out on success.
int Flickr::Check(const QByteArray& reply, void** document)
{
    // No network, no DTD, no entity substitution: a hostile reply cannot reach out or grow.
    xmlDoc* doc = xmlReadMemory(reply.constData(), int(reply.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Every failing path frees the tree here, because the caller's Document is still empty.
    if (!doc || !xmlDocGetRootElement(doc)) {
        if (doc)
            xmlFreeDoc(doc);
        m_lastMsg = QStringLiteral("Server response was invalid");
        return -1;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    if (doc->intSubset) { // a document type is not part of any answer of the service
        xmlFreeDoc(doc);
        m_lastMsg = QStringLiteral("Server response was invalid");
        return -1;
    }
    const QString stat = Attribute(root, "stat");
    if (stat == QLatin1String("ok")) {
        m_lastMsg = QStringLiteral("OK");
        *document = doc;
        return 0;
    }
    // A refusal without an "err" element counts as an unreadable answer and gives -1.
    xmlNode* err = Child(root, "err");
    m_lastMsg = err ? Attribute(err, "msg") : QStringLiteral("Server response was invalid");
    const int code = err ? Attribute(err, "code").toInt() : -1;
    xmlFreeDoc(doc);
    // A code that is missing or not a number also reads as 0. It becomes -2, because 0 would tell
    // the caller that the call succeeded.
    return code == 0 ? -2 : code;
}

int Flickr::getFrob(QString& frob)
{
    QByteArray reply;
    if (Rest({{"method", "flickr.auth.getFrob"}, {"api_key", m_apiKey}}, reply) != 0)
        return -1;
    // Declared before Check runs, so the tree is released on each return below.
    Document d;
    const int status = Check(reply, reinterpret_cast<void**>(&d.doc));
    if (status != 0)
        return status;
    xmlNode* node = Child(d.Root(), "frob");
    if (!node) {
        m_lastMsg = QStringLiteral("Server response was invalid");
        return -1;
    }
    frob = Text(node);
    return 0;
}

// Makes no request and leaves the last message as it was. The address carries its own signature,
// made with the same secret as the REST calls.
int Flickr::createLoginURL(const QString& perms, const QString& frob, QString& url)
{
    const QByteArray encodedPerms = UrlEncode(perms);
    const QByteArray sig =
        Sign({{"api_key", m_apiKey}, {"frob", frob.toUtf8()}, {"perms", encodedPerms}});
    url = m_endpoints.auth + QStringLiteral("?api_key=") + QString::fromUtf8(m_apiKey) +
          QStringLiteral("&perms=") + QString::fromLatin1(encodedPerms) + QStringLiteral("&frob=") +
          frob + QStringLiteral("&api_sig=") + QString::fromLatin1(sig);
    return 0;
}

int Flickr::convertFrobToToken(const QString& frob, QString& token)
{
    QByteArray reply;
    if (Rest({{"method", "flickr.auth.getToken"}, {"api_key", m_apiKey}, {"frob", frob.toUtf8()}},
             reply) != 0)
        return -1;
    Document d;
    const int status = Check(reply, reinterpret_cast<void**>(&d.doc));
    if (status != 0)
        return status;
    // The token sits at auth/token below the root; a missing "auth" ends in the same null check.
    xmlNode* node = Child(Child(d.Root(), "auth"), "token");
    if (!node) {
        m_lastMsg = QStringLiteral("Server response was invalid");
        return -1;
    }
    token = Text(node);
    return 0;
}

int Flickr::checkToken(const QString& token, QString& userName)
{
    QByteArray reply;
    if (Rest({{"method", "flickr.auth.checkToken"},
              {"api_key", m_apiKey},
              {"auth_token", token.toUtf8()}},
             reply) != 0)
        return -1;
    Document d;
    const int status = Check(reply, reinterpret_cast<void**>(&d.doc));
    if (status != 0)
        return status;
    xmlNode* user = Child(Child(d.Root(), "auth"), "user");
    if (!user) {
        m_lastMsg = QStringLiteral("Server response was invalid");
        return -1;
    }
    // Only the element is required: a missing attribute gives an empty name and still 0.
    userName = Attribute(user, "username");
    return 0;
}

int Flickr::uploadFile(const QString& token, const QString& path, const QString& title,
                       const QString& description, const QString& tags, bool isPublic,
                       bool isFriend, bool isFamily, QString& photoId)
{
    // Checked first, so nothing is read from disk for an address that will be refused.
    if (!Allowed(m_endpoints.upload))
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastMsg = QStringLiteral("Could not open file");
        return -1;
    }
    // This list is both what is signed and what is sent, so a field added to it reaches both. The
    // photo itself stays outside the signature.
    Params fields{{"api_key", m_apiKey}, {"auth_token", token.toUtf8()}};
    // Empty texts are left out of the body and the signature alike; the two must agree.
    if (!title.isEmpty())
        fields.append({"title", title.toUtf8()});
    if (!description.isEmpty())
        fields.append({"description", description.toUtf8()});
    if (!tags.isEmpty())
        fields.append({"tags", tags.toUtf8()});
    fields.append({QByteArray("is_public"), QByteArray(isPublic ? "1" : "0")});
    fields.append({QByteArray("is_friend"), QByteArray(isFriend ? "1" : "0")});
    fields.append({QByteArray("is_family"), QByteArray(isFamily ? "1" : "0")});
    QByteArray body = Part("api_key", m_apiKey) + Part("api_sig", Sign(fields));
    // The key was already written ahead of the signature, so it is skipped here. The order of the
    // parts is free, since Sign sorts for itself.
    for (const auto& [name, value] : fields)
        if (name != "api_key")
            body += Part(name, value);
    QString fileName = QFileInfo(path).fileName();
    // A quote or line break would end the quoted name in the part's header, so a"b.png is sent as
    // a_b.png.
    fileName.replace('"', '_').replace('\r', '_').replace('\n', '_');
    const QByteArray type = QMimeDatabase().mimeTypeForFile(path).name().toUtf8();
    body += QByteArray("--") + kBoundary +
            "\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"" + fileName.toUtf8() +
            "\"\r\nContent-Type: " + type + "\r\n\r\n";
    // The whole file is held in memory as part of the body, which must stay alive until the post
    // has ended.
    body += file.readAll();
    body += QByteArray("\r\n--") + kBoundary + "--\r\n";

    net::Reply r;
    net::RunJob(0, QStringLiteral("Flickr"), [&](net::Session& s) {
        r = s.HttpPost(m_endpoints.upload, body,
                       QByteArray("multipart/form-data; boundary=\"") + kBoundary + "\"");
    });
    if (!r.ok) {
        m_lastMsg = QStringLiteral("Could not connect to the server: %1").arg(r.error);
        return -1;
    }
    Document d;
    const int status = Check(r.body, reinterpret_cast<void**>(&d.doc));
    if (status != 0)
        return status;
    xmlNode* id = Child(d.Root(), "photoid");
    if (!id) {
        m_lastMsg = QStringLiteral("Server response was invalid");
        return -1;
    }
    photoId = Text(id);
    return 0;
}

} // namespace cppFlickr
