/*
 * Fills two docking bars: one lists profile files, the other shows a fetched message page. An
 * opened profile travels by synchronous messages, from the list to its bar and from there to the
 * main window's active view, as a pointer to a path string. The message bar builds its browser and
 * network manager first and then calls Navigate, which checks the address, starts the request and
 * returns; the reply's signals later fill the browser with the page or an error line.
 */
#include "controls/CProfilesBar.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/registry/AppProfile.h"
#include "settings/DataFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const char* const kSectionSettings = "Settings";
const char* const kValueMessageUrl = "MessageCenterUrl";

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https");
}

// A browser that shows only what it is given: no files, no other pages, no history.
class MessageBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

protected:
    // Pictures and style sheets named by a page are also asked for here, so they come back empty
    // and only the page's own text is shown.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// The bar's child fills the client area inset by one pixel, as the frame is drawn around it.
void fillInset(QWidget* client, QWidget* child)
{
    // The client must not have a layout yet, as Qt does not install a second one on a widget.
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(child);
}

} // namespace

BOOL CProfileListCtrl::OnItemActivate()
{
    const ShellItemData* record = GetShellItem(GetFirstSelected());
    // Folders, a missing record and a list without a parent keep the shell list's own behaviour.
    if (!record || (record->attributes & SFGAO_FOLDER) || !GetParent())
        return CIEShellListCtrl::OnItemActivate();
    QString path = GetItemPath(-1);
    // SendMessage returns only after the parent has handled the message, so a pointer to this
    // local string stays valid. A posted message would outlive it.
    GetParent()->SendMessage(WM_OPEN_ITEM, WPARAM(&path), 0);
    return TRUE;
}

CProfilesBar::CProfilesBar() = default;
CProfilesBar::~CProfilesBar() = default;

int CProfilesBar::OnCreate()
{
    QWidget* client = GetClientWidget();
    // A list handed over by SetListCtrl before creation is kept; otherwise a plain one is made.
    if (!m_pList)
        m_pList = std::make_unique<CProfileListCtrl>();
    if (!m_pList->Create(explorerui::LVS_ICON, client, this))
        return -1;
    QWidget* widget = m_pList->GetWidget();
    widget->setObjectName("profileList");
    widget->setProperty("qvCtrlId", IDC_PROFILES_LIST);
    m_pList->SetListMode(3);
    fillInset(client, widget);
    // Comes last, as the list must have been created before it can show a folder.
    RefreshProfileList();
    return 0;
}

LRESULT CProfilesBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_OPEN_ITEM) {
        // A null pointer is ignored, but the message still counts as handled.
        if (const auto* path = reinterpret_cast<const QString*>(wParam))
            OpenProfile(*path);
        return 0;
    }
    return CBCGPDockingControlBar::WindowProc(message, wParam, lParam);
}

void CProfilesBar::RefreshProfileList()
{
    if (!m_pList)
        return;
    m_pList->Initialize();
    m_pList->OnViewThumbnail();
    m_pList->m_strFilter = "*.qvp";
    // A missing folder leaves the list empty, saying why.
    m_pList->ShowFolder(GetDataFolder(IDS_FOLDER_PROFILES_NAME));
}

void CProfilesBar::OpenProfile(const QString& path)
{
    if (path.isEmpty())
        return;
    CWinApp* app = AfxGetApp();
    // With no application, a main window of another kind or no active view, the request is dropped
    // silently.
    auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view)
        return;
    // The view gets a pointer to a copy, so whatever it does to the string leaves the caller's
    // path unchanged.
    QString copy = path;
    view->SendMessage(WM_OPEN_ITEM, WPARAM(&copy), 0);
}

CMessageBar::CMessageBar() = default;
CMessageBar::~CMessageBar() = default;

int CMessageBar::OnCreate()
{
    QWidget* client = GetClientWidget();
    m_pBrowser = new MessageBrowser(client);
    m_pBrowser->setObjectName("messageCenter");
    m_pBrowser->setWindowTitle("Message Center");
    m_pBrowser->setProperty("qvCtrlId", IDC_MESSAGE_BROWSER);
    // The browser does not follow links itself; it still emits anchorClicked, and the handler
    // passes only web addresses to the desktop.
    m_pBrowser->setOpenLinks(false);
    QObject::connect(m_pBrowser, &QTextBrowser::anchorClicked, m_pBrowser, [](const QUrl& link) {
        if (isWebAddress(link))
            QDesktopServices::openUrl(link);
    });
    // Owned by the browser, which the client widget owns in turn, so neither pointer is deleted by
    // hand.
    m_pNetwork = new QNetworkAccessManager(m_pBrowser);
    fillInset(client, m_pBrowser);
    Navigate();
    return 0;
}

void CMessageBar::showError(const QString& text)
{
    // Plain text keeps markup in an address or an error string from being rendered.
    m_pBrowser->setPlainText(text);
}

void CMessageBar::Navigate(const QUrl& address)
{
    if (!m_pBrowser)
        return;
    const QUrl url = address.isEmpty()
                         ? QUrl(appprofile::GetProfileString(kSectionSettings, kValueMessageUrl))
                         : address;
    if (url.isEmpty()) {
        m_pBrowser->clear();
        return;
    }
    if (!isWebAddress(url)) {
        showError(QString("The message page %1 is not a web address.").arg(url.toString()));
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = m_pNetwork->get(request);
    // Shared by the handlers below, as both must outlive this function, which returns before the
    // reply arrives.
    auto body = std::make_shared<QByteArray>();
    auto refused = std::make_shared<QString>();
    // Under this policy a redirect is followed only after redirectAllowed, so the scheme check
    // covers each hop and not just the first address.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, refused](const QUrl& to) {
        if (isWebAddress(to))
            emit reply->redirectAllowed();
        else
            *refused = QString("The message page moved to %1, which is not a web address.")
                           .arg(to.toString());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, refused] {
        *body += reply->readAll();
        // Exactly 1048576 bytes still pass. The reason is stored before abort, because abort emits
        // finished, whose handler looks for it; the first reason stands.
        if (body->size() > kMaxPageBytes && refused->isEmpty()) {
            *refused = QString("The message page is larger than %1 bytes.").arg(kMaxPageBytes);
            reply->abort();
        }
    });
    // The browser is the context object, so the handler is not called once the browser is gone.
    QObject::connect(reply, &QNetworkReply::finished, m_pBrowser, [this, reply, body, refused, url] {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The refusal comes first, as an aborted reply also carries an error. Status 0 means no
        // HTTP answer came, as with an unknown host; a 404 also sets an error but is reported by
        // its number.
        if (!refused->isEmpty())
            showError(*refused);
        else if (reply->error() != QNetworkReply::NoError && status == 0)
            showError(QString("The message page %1 could not be loaded: %2")
                          .arg(url.toString(), reply->errorString()));
        else if (status != 200)
            showError(QString("The message page %1 answered %2.").arg(url.toString()).arg(status));
        else {
            *body += reply->readAll();
            m_pBrowser->setHtml(QString::fromUtf8(*body));
        }
    });
}
