#include "capturewindows/DlgURL.h"

#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"
#include "platform/net/Curl.h"
#include "resources/StringTable.h"

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <atomic>
#include <thread>

// Shared by the dialog and the worker: a cancelled dialog ends at once and leaves the worker to
// notice the abort at curl's next callback and free what is left.
struct UrlTransfer
{
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
    QString error; // written by the worker before done
    bool tooLarge = false;
    long status = 0;
    QString contentType;
    QByteArray data;
    std::atomic<qint64> received{0};
    std::atomic<qint64> expected{0};
};

namespace {

constexpr UINT IDD_URL = 960;
constexpr int IDC_URL = 3700;
constexpr int IDC_STATUS = 292;
constexpr UINT IDS_CONNECTING = 430;    // "Connecting to site..."
constexpr UINT IDS_NO_SESSION = 431;    // "cannot open internet session."
constexpr UINT IDS_NO_CONNECTION = 432; // "cannot connect to remote server."
constexpr UINT IDS_READ_FAILED = 435;   // "An error occurred while downloading the file"
constexpr UINT IDS_ABORTING = 436;      // "Aborting transfer..."
constexpr int kStatusMs = 100;
constexpr long kConnectTimeoutSeconds = 30;
const char* const kDefaultAddress = "http://www.example.com/images/picture.png";

constexpr long kMaxRedirects = 10;

size_t Receive(char* bytes, size_t size, size_t count, void* user)
{
    auto* t = static_cast<UrlTransfer*>(user);
    if (t->abort)
        return 0;
    if (t->data.size() + qint64(size * count) > DlgURL::kMaxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->data.append(bytes, qsizetype(size * count));
    t->received = t->data.size();
    return size * count;
}

int Progress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<UrlTransfer*>(user);
    if (total > 0)
        t->expected = total;
    return t->abort ? 1 : 0;
}

// The error's text, or empty for none (an abort is no error).
QString Download(const QString& address, UrlTransfer& t)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return LoadStringText(IDS_NO_SESSION);
    const QByteArray url = address.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only what names a file on a server; no local files or other schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // An error page is no picture: the status ends the transfer before its body is read.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(DlgURL::kMaxBytes));
    // A server that stops sending, or sends a trickle (after its headers, in the middle), ends
    // the transfer; so does one that takes longer than the overall limit.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, DlgURL::kLowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, DlgURL::StallSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, DlgURL::TimeLimitSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quorvex");
    // Always from the server, never from a cache on the way.
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &t.status);
    const char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        t.contentType = QString::fromLatin1(type);
    // Where a redirect that could not be followed leads (to a local file, say).
    const char* next = nullptr;
    QString redirect;
    if (code != CURLE_OK && t.status >= 300 && t.status < 400 &&
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &next) == CURLE_OK && next)
        redirect = QString::fromUtf8(next);
    double seconds = 0;
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME, &seconds);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK || t.abort)
        return {};
    if (!redirect.isEmpty() && code != CURLE_TOO_MANY_REDIRECTS)
        return QStringLiteral("The server sent the request on to an address that cannot be "
                              "downloaded: %1")
            .arg(redirect);
    switch (code) {
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("The server answered with status %1 for %2.")
            .arg(t.status)
            .arg(address);
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
        if (code == CURLE_FILESIZE_EXCEEDED || t.tooLarge)
            return QStringLiteral("The file at %1 is larger than %2 MiB; the transfer was ended.")
                .arg(address)
                .arg(DlgURL::kMaxBytes >> 20);
        return LoadStringText(IDS_READ_FAILED);
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("The server sent the request on more than %1 times: %2")
            .arg(kMaxRedirects)
            .arg(address);
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("%1 is not an http, https or ftp address; only a file on a server "
                              "can be captured from a URL (a file on this computer is opened "
                              "with the file input).")
            .arg(address);
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("%1 is not a valid address.").arg(address);
    case CURLE_OPERATION_TIMEDOUT:
        if (seconds >= double(DlgURL::TimeLimitSeconds))
            return QStringLiteral("The transfer took longer than %1 seconds and was ended: %2")
                .arg(DlgURL::TimeLimitSeconds)
                .arg(address);
        if (t.status != 0)
            return QStringLiteral("The server sent less than %1 bytes a second for %2 seconds; "
                                  "the transfer was ended: %3")
                .arg(DlgURL::kLowSpeedBytes)
                .arg(DlgURL::StallSeconds)
                .arg(address);
        [[fallthrough]];
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return LoadStringText(t.data.isEmpty() ? IDS_NO_CONNECTION : IDS_READ_FAILED);
    default:
        return LoadStringText(IDS_READ_FAILED);
    }
}

} // namespace

DlgURL::DlgURL(CWnd* pParent) : CDlgSkin(IDD_URL, pParent), m_strURL(kDefaultAddress) {}

BOOL DlgURL::OnInitDialog()
{
    auto* dialog = qobject_cast<QDialog*>(GetSafeHwnd());
    dialog->setWindowTitle("Capture from URL");
    kit::Build(this, {
                         kit::Label("URL"),
                         kit::Edit(IDC_URL).Beside().Width(360).Bind(kit::Text(m_strURL)),
                         kit::Label("Status"),
                         kit::Label(IDC_STATUS, QString()).Name("Status").Beside(),
                         kit::Buttons(kit::Ok | kit::Cancel).Relabel(kit::Ok, "&Capture"),
                     });
    return CDlgSkin::OnInitDialog();
}

void DlgURL::SetStatus(const QString& text)
{
    if (auto* status = qobject_cast<QLabel*>(GetDlgItem(IDC_STATUS)))
        status->setText(text);
}

void DlgURL::OnOK()
{
    if (m_loop) // a transfer runs
        return;
    if (auto* address = qobject_cast<QLineEdit*>(GetDlgItem(IDC_URL)))
        m_strURL = address->text().trimmed();
    if (m_strURL.isEmpty())
        return;
    if (QWidget* capture = GetDlgItem(IDOK))
        capture->setEnabled(false);
    m_strError.clear();
    SetStatus(LoadStringText(IDS_CONNECTING));

    // The transfer on a worker; the dialog keeps answering, and Cancel or a close request ends
    // it at once (the worker finishes by itself).
    auto transfer = std::make_shared<UrlTransfer>();
    m_transfer = transfer;
    QEventLoop loop;
    m_loop = &loop;
    QTimer status;
    QObject::connect(&status, &QTimer::timeout, &loop, [&] {
        if (transfer->done || transfer->abort)
            loop.quit();
        else if (transfer->received > 0)
            SetStatus(QStringLiteral("%1/%2")
                          .arg(transfer->received.load())
                          .arg(transfer->expected.load()));
    });
    status.start(kStatusMs);
    std::thread([transfer, address = m_strURL] {
        const QString error = Download(address, *transfer);
        transfer->error = error;
        transfer->done = true;
    }).detach();
    loop.exec();
    status.stop();
    m_loop = nullptr;
    m_transfer.reset();

    if (transfer->abort) {
        EndDialog(IDCANCEL);
        return;
    }
    m_nStatus = transfer->status;
    m_strContentType = transfer->contentType;
    if (!transfer->error.isEmpty()) {
        m_strError = transfer->error;
        AskMessage(m_strError, MB_OK);
        EndDialog(IDCANCEL);
        return;
    }
    SetStatus(
        QStringLiteral("%1/%2").arg(transfer->received.load()).arg(transfer->expected.load()));
    m_data = transfer->data;
    m_nBytes = int(m_data.size());
    EndDialog(IDOK);
}

void DlgURL::OnCancel()
{
    if (!m_loop) {
        CDlgSkin::OnCancel();
        return;
    }
    if (auto transfer = m_transfer.lock())
        transfer->abort = true;
    SetStatus(LoadStringText(IDS_ABORTING));
    m_loop->quit();
}
