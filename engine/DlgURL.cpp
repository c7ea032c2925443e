/*
 * Runs a modal dialog that downloads the file at a typed address into memory. OK starts the
 * libcurl transfer on a worker thread while a nested event loop keeps the dialog answering; the
 * worker and the dialog share one Transfer record and the abort flag. Cancel during a transfer
 * only raises that flag, which the curl callbacks poll, and the dialog closes once the worker has
 * ended. Content type and HTTP status are kept for a finished or failed transfer, the bytes only
 * for a successful one.
 */
#include "engine/DlgURL.h"

#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"
#include "platform/net/Curl.h"
#include "resources/StringTable.h"

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <thread>

namespace {

constexpr UINT IDD_URL = 960;
constexpr int IDC_URL = 3700;
constexpr int IDC_STATUS = 292;
constexpr UINT IDS_CONNECTING = 430;   // "Connecting to site..."
constexpr UINT IDS_NO_SESSION = 431;   // "cannot open internet session."
constexpr UINT IDS_NO_CONNECTION = 432; // "cannot connect to remote server."
constexpr UINT IDS_NO_REQUEST = 433;   // "Failed in call to HttpOpenRequest"
constexpr UINT IDS_READ_FAILED = 435;  // "An error occurred while downloading the file"
constexpr UINT IDS_ABORTING = 436;     // "Aborting transfer..."
constexpr int kStatusMs = 100;
constexpr long kConnectTimeoutSeconds = 30;
const char* const kDefaultAddress = "http://www.example.com/images/picture.png";

constexpr long kMaxRedirects = 10;

// Lives on the stack of OnOK, which joins the worker before leaving. The two counters are atomic
// because the status timer reads them during the transfer; the plain fields belong to the worker
// until the join.
struct Transfer
{
    std::atomic<bool>* abort;
    bool tooLarge = false;
    long status = 0;
    QString contentType;
    QByteArray data;
    std::atomic<qint64> received{0};
    std::atomic<qint64> expected{0};
};

// Returning fewer bytes than were offered makes libcurl end the transfer with CURLE_WRITE_ERROR;
// tooLarge lets Download tell the size limit from other write errors.
size_t Receive(char* bytes, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->abort->load())
        return 0;
    // Checked before appending, so the buffer never grows past kMaxBytes even when the server
    // announced no size or a wrong one.
    if (t->data.size() + qint64(size * count) > DlgURL::kMaxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->data.append(bytes, qsizetype(size * count));
    t->received = t->data.size();
    return size * count;
}

// libcurl calls this even while no data arrives, so an abort is noticed on a silent server too; a
// nonzero result ends the transfer.
int Progress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    // The total is 0 while the size is unknown; expected then keeps its last value.
    if (total > 0)
        t->expected = total;
    return t->abort->load() ? 1 : 0;
}

// The error's text, or empty for none (an abort is no error).
QString Download(const QString& address, Transfer& t)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return LoadStringText(IDS_NO_SESSION);
    const QByteArray url = address.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only what names a file on a server; no local files or other schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Narrower than the list for the typed address: an ftp address may be entered, but a redirect
    // may not lead to one.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // An error page is no picture: the status ends the transfer before its body is read.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Refuses a file by its announced size; Receive covers sizes that are not announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(DlgURL::kMaxBytes));
    // A server that stops sending (after its headers, in the middle) ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, DlgURL::StallSeconds);
    // Without this libcurl may use signals for timeouts, which does not go with running on a
    // worker thread.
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
    // Read after a failure too: a 404 ends with CURLE_HTTP_RETURNED_ERROR, and its message needs
    // the number.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &t.status);
    const char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        t.contentType = QString::fromLatin1(type);
    // Where a redirect that could not be followed leads (to a local file, say).
    const char* next = nullptr;
    QString redirect;
    if (code != CURLE_OK && t.status >= 300 && t.status < 400
        && curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &next) == CURLE_OK && next)
        redirect = QString::fromUtf8(next);
    // The list must outlive the transfer, and the strings from getinfo belong to the handle, so
    // both were copied before this cleanup.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // An abort also surfaces as a curl error, so it is sorted out before any message is chosen.
    if (code == CURLE_OK || t.abort->load())
        return {};
    if (!redirect.isEmpty() && code != CURLE_TOO_MANY_REDIRECTS)
        return QStringLiteral("The server sent the request on to an address that cannot be "
                              "downloaded: %1")
            .arg(redirect);
    switch (code) {
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("The server answered with status %1 for %2.").arg(t.status).arg(address);
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
        // kMaxBytes >> 20 in the message turns bytes into MiB.
        if (code == CURLE_FILESIZE_EXCEEDED || t.tooLarge)
            return QStringLiteral("The file at %1 is larger than %2 MiB; the transfer was ended.")
                .arg(address)
                .arg(DlgURL::kMaxBytes >> 20);
        return LoadStringText(IDS_READ_FAILED);
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("The server sent the request on more than %1 times: %2")
            .arg(kMaxRedirects)
            .arg(address);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return LoadStringText(IDS_NO_REQUEST);
    case CURLE_OPERATION_TIMEDOUT:
        // A status means that headers came and the server then stalled. With status 0 no answer
        // ever came, which is reported like a failed connection.
        if (t.status != 0)
            return QStringLiteral("The server sent nothing for %1 seconds; the transfer was ended: %2")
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
    // The nested loop still delivers input, so a second OK can arrive during a transfer.
    if (!m_bIdle)
        return;
    if (auto* address = qobject_cast<QLineEdit*>(GetDlgItem(IDC_URL)))
        m_strURL = address->text().trimmed();
    if (m_strURL.isEmpty())
        return;
    if (QWidget* capture = GetDlgItem(IDOK))
        capture->setEnabled(false);
    m_bIdle = false;
    m_bAbort = false;
    m_strError.clear();
    SetStatus(LoadStringText(IDS_CONNECTING));

    // The transfer on a worker; the dialog keeps answering (a close request aborts it).
    Transfer transfer;
    transfer.abort = &m_bAbort;
    QString error;
    QEventLoop loop;
    QTimer status;
    QObject::connect(&status, &QTimer::timeout, &loop, [&] {
        // Leaves the connecting text up until the first bytes arrive, and the aborting text once
        // Cancel was pressed. With no announced size it shows, for example, 51200/0.
        if (!m_bAbort && transfer.received > 0)
            SetStatus(QStringLiteral("%1/%2").arg(transfer.received.load()).arg(transfer.expected.load()));
    });
    status.start(kStatusMs);
    // The address is copied for the worker; the rest is captured by reference and must stay alive
    // until the join.
    std::thread worker([&, address = m_strURL] {
        error = Download(address, transfer);
        // Queued, because the loop belongs to the dialog's thread and the worker may finish before
        // exec starts; a direct quit would then be lost and the loop would not end.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // After the join, error and the plain Transfer fields can be read here without a lock.
    worker.join();
    status.stop();

    m_bIdle = true;
    // Tested before the error, so an abort closes the dialog without a message, even if the
    // download had just completed.
    if (m_bAbort) {
        EndDialog(IDCANCEL);
        return;
    }
    m_nStatus = transfer.status;
    m_strContentType = transfer.contentType;
    if (!error.isEmpty()) {
        m_strError = error;
        AskMessage(m_strError, MB_OK);
        EndDialog(IDCANCEL);
        return;
    }
    SetStatus(QStringLiteral("%1/%2").arg(transfer.received.load()).arg(transfer.expected.load()));
    m_data = transfer.data;
    m_nBytes = int(m_data.size());
    EndDialog(IDOK);
}

void DlgURL::OnCancel()
{
    if (m_bIdle) {
        CDlgSkin::OnCancel();
        return;
    }
    // Does not close the dialog: OnOK is still waiting in its loop and ends the dialog itself when
    // the worker returns.
    m_bAbort = true;
    if (QWidget* cancel = GetDlgItem(IDCANCEL))
        cancel->setEnabled(false);
    SetStatus(LoadStringText(IDS_ABORTING));
}
