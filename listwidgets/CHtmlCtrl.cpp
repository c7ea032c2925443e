/*
 * Puts a web page in a widget and lets the program read and change it by script. The browser view
 * reports back through callbacks set in Create: the start of a navigation clears m_bDocument and
 * sets the busy state, a finished load sets m_bDocument and calls the document hooks. Element
 * operations write a JavaScript function body, run it through RunOnElement and turn its JSON
 * answer into a bool or a text. CHtmlCtrl steps in at the start of a navigation to catch command
 * links.
 */
#include "listwidgets/CHtmlCtrl.h"

#include "listwidgets/Ids.h"
#include "platform/web/WebAddress.h"
#include "platform/web/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using namespace explorerui;

namespace {

constexpr int kScriptMs = 2000;

// The text as a script's string literal: JSON quoting, so no text can end the string early.
QString Quoted(const QString& text)
{
    // The text goes into an array of one, which QJsonDocument can write, and the two brackets are
    // cut off: ["a\"b"] becomes "a\"b", with its outer quotes kept.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A script's JSON answer as a value (null for none).
QJsonValue Answer(const QByteArray& json)
{
    if (json.isEmpty())
        return {};
    // The same wrapping the other way: true is parsed as [true] and taken out again. Text that
    // does not parse gives null, which callers read as false or empty.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + json + "]");
    return wrapped.isArray() ? wrapped.array().at(0) : QJsonValue();
}

// A page of this machine: only such a page may run the program's commands through its links.
bool IsLocalPage(const QUrl& url)
{
    // A file address counts whatever its path; http and https are judged by the host alone, so the
    // port does not matter.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("file") ||
           ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
            quorvex::webaddress::IsLoopbackHost(url.host()));
}

// Why the view does not show the address (empty when it does).
QString Refusal(const QUrl& url)
{
    // webaddress::Refusal alone decides; the texts below only word its verdict, so a refused http
    // or https address is taken for one outside this computer.
    if (quorvex::webaddress::Refusal(url).isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return QStringLiteral("Run as root, only pages of this computer are shown (localhost, 127.0.0.1, file): %1")
            .arg(url.toDisplayString());
    return QStringLiteral("Only http, https and file addresses are shown: %1").arg(url.toDisplayString());
}

} // namespace

BEGIN_MESSAGE_MAP(CUIHtmlView, CWnd)
    ON_COMMAND(ID_WEB_BACK, OnBack)
    ON_UPDATE_COMMAND_UI(ID_WEB_BACK, OnUpdateBack)
    ON_COMMAND(ID_WEB_FORWARD, OnForward)
    ON_UPDATE_COMMAND_UI(ID_WEB_FORWARD, OnUpdateForward)
    ON_COMMAND(ID_WEB_HOME, OnHome)
    ON_COMMAND(ID_WEB_REFRESH, OnRefresh)
    ON_COMMAND(ID_WEB_STOP, OnStop)
END_MESSAGE_MAP()

CUIHtmlView::CUIHtmlView() = default;

// Defaulted here because the header only declares WebView, and the unique_ptr needs the full type
// to delete it.
CUIHtmlView::~CUIHtmlView() = default;

// Returns TRUE even when no browser could be made, with m_pView left null, so a caller that needs
// the page has to ask IsBrowserAvailable.
BOOL CUIHtmlView::Create(QWidget* parent, CWnd* parentWnd, UINT nID)
{
    m_pParentWnd = parentWnd;
    auto* widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("HtmlView%1").arg(nID));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    Attach(widget);
    quorvex::WebView::Events events;
    events.navigating = [this](const QUrl& url) { return OnBeforeNavigate2(url); };
    events.loaded = [this](const QUrl& url, bool ok) {
        if (ok) {
            // Set before the hooks, so that an override of OnDocumentReady or OnDocumentComplete
            // can already read elements and run scripts.
            m_bDocument = true;
            OnDocumentReady();
            OnDocumentComplete(url);
        } else {
            SetBusy(false);
        }
    };
    events.history = [this](bool back, bool forward) {
        m_bBack = back;
        m_bForward = forward;
    };
    QString error;
    m_pView = quorvex::CreateWebView(widget, std::move(events), &error);
    if (m_pView) {
        layout->addWidget(m_pView->Widget());
    } else {
        auto* why = new QLabel(error, widget);
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        layout->addWidget(why);
    }
    return TRUE;
}

void CUIHtmlView::Navigate(const QString& address)
{
    if (!m_pView || address.isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(address);
    // The about scheme goes on to Load even when Refusal has something to say, because OnHome
    // falls back to about:blank when no home page is set.
    if (const QString refusal = Refusal(url); !refusal.isEmpty() && url.scheme() != "about")
        m_pView->ShowText(refusal);
    else
        m_pView->Load(url);
}

QString CUIHtmlView::GetLocationURL() const
{
    return m_pView ? m_pView->Url().toString() : QString();
}

void CUIHtmlView::BeginNavigation(const QUrl& url)
{
    SetBusy(true);
    m_bDocument = false;
    if (m_pOwner) {
        // The message carries a pointer to this local string, so the owner has to copy the text
        // before it returns.
        QString address = url.toString();
        m_pOwner->SendMessage(WM_WEB_ADDRESS, WPARAM(&address), 0);
    }
}

bool CUIHtmlView::OnBeforeNavigate2(const QUrl& url)
{
    BeginNavigation(url);
    if (quorvex::webaddress::RequestAllowed(url))
        return true;
    m_pView->ShowText(Refusal(url));
    return false;
}

// An override has to call this or end the busy state itself, or the cursor set by BeginNavigation
// stays.
void CUIHtmlView::OnDocumentReady()
{
    SetBusy(false);
}

void CUIHtmlView::OnDocumentComplete(const QUrl& url)
{
    if (m_pOwner) {
        QString address = url.toString();
        m_pOwner->SendMessage(WM_WEB_ADDRESS, WPARAM(&address), 0);
    }
}

// A switch and not a counter: one call with false ends the busy state however many calls with true
// came before. The flag changes even without a widget.
void CUIHtmlView::SetBusy(bool busy)
{
    m_bBusy = busy;
    if (QWidget* widget = GetSafeHwnd()) {
        if (busy)
            widget->setCursor(Qt::BusyCursor);
        else
            widget->unsetCursor();
    }
}

QByteArray CUIHtmlView::RunOnElement(const QString& id, const QString& body)
{
    if (!m_pView || !m_bDocument)
        return {};
    const QString id_ = Quoted(id);
    // The body becomes the inside of a function, so it has to return its answer itself and cope
    // with e being null. One arg call fills %1 and %2 in a single pass; with two calls, a "%2"
    // inside the caller's text would be replaced as well.
    return m_pView->RunScript(
        QStringLiteral("(function(e){ %1 })(document.getElementById(%2) || document.getElementsByName(%2)[0] || null)")
            .arg(body, id_),
        kScriptMs);
}

// True says that the script was handed to the page, not that it ran without an error.
bool CUIHtmlView::ExecScript(const QString& code, const QString&, QByteArray* result)
{
    if (!m_pView || !m_bDocument)
        return false;
    // The code runs as the page's own script would, its last value the result.
    const QByteArray value = m_pView->RunScript(QStringLiteral("(0, eval)(%1)").arg(Quoted(code)), kScriptMs);
    if (result)
        *result = value;
    return true;
}

bool CUIHtmlView::SetInnerText(const QString& id, const QString& text)
{
    return Answer(RunOnElement(id, QStringLiteral("if (!e) return false; e.innerText = %1; return true;")
                                       .arg(Quoted(text))))
        .toBool();
}

bool CUIHtmlView::SetInnerHtml(const QString& id, const QString& markup)
{
    return Answer(RunOnElement(id, QStringLiteral("if (!e) return false; e.innerHTML = %1; return true;")
                                       .arg(Quoted(markup))))
        .toBool();
}

// instanceof is false for null, so one test covers a missing element and one of another kind, such
// as a TEXTAREA. Setting the value by script fires no change event in the page.
bool CUIHtmlView::SetInputValue(const QString& id, const QString& text)
{
    return Answer(RunOnElement(id, QStringLiteral("if (!(e instanceof HTMLInputElement)) return false; "
                                                  "e.value = %1; return true;")
                                       .arg(Quoted(text))))
        .toBool();
}

bool CUIHtmlView::SetImageSource(const QString& id, const QString& address)
{
    return Answer(RunOnElement(id, QStringLiteral("if (!(e instanceof HTMLImageElement)) return false; "
                                                  "e.src = %1; return true;")
                                       .arg(Quoted(address))))
        .toBool();
}

// An empty value counts as false in JavaScript, so o.value stays unset and the option's value
// reads as its text. The new option is added at the end, which is why the last index is selected.
bool CUIHtmlView::AddOption(const QString& id, const QString& text, const QString& value, bool select)
{
    return Answer(RunOnElement(id, QStringLiteral("if (!(e instanceof HTMLSelectElement)) return false; "
                                                  "const o = document.createElement('OPTION'); "
                                                  "if (%2) o.value = %2; o.text = %1; e.add(o); "
                                                  "if (%3 && e.options.length) e.selectedIndex = e.options.length - 1; "
                                                  "return true;")
                                       .arg(Quoted(text), Quoted(value), select ? "true" : "false")))
        .toBool();
}

// Whole texts are compared, both in lower case: "paris" finds "PARIS" but not "Paris North".
bool CUIHtmlView::SelectOptionByText(const QString& id, const QString& text)
{
    return Answer(RunOnElement(id, QStringLiteral("if (!(e instanceof HTMLSelectElement)) return false; "
                                                  "const t = %1.toLocaleLowerCase(); "
                                                  "for (let i = 0; i < e.options.length; ++i) "
                                                  "  if (e.options[i].text.toLocaleLowerCase() === t) "
                                                  "    { e.selectedIndex = i; return true; } "
                                                  "return false;")
                                       .arg(Quoted(text))))
        .toBool();
}

// The script answers with a pair such as ["Red","r"] or with null, and only an array counts as
// success, so text and value are written together or not at all.
bool CUIHtmlView::GetSelectedOption(const QString& id, QString& text, QString& value)
{
    const QJsonValue answer = Answer(RunOnElement(
        id, QStringLiteral("if (!(e instanceof HTMLSelectElement) || e.selectedIndex < 0) return null; "
                           "const o = e.options[e.selectedIndex]; return [o.text, o.value];")));
    if (!answer.isArray())
        return false;
    text = answer.toArray().at(0).toString();
    value = answer.toArray().at(1).toString();
    return true;
}

QString CUIHtmlView::GetInnerText(const QString& id)
{
    return Answer(RunOnElement(id, QStringLiteral("return e ? e.innerText : '';"))).toString();
}

QString CUIHtmlView::GetInnerHtml(const QString& id)
{
    return Answer(RunOnElement(id, QStringLiteral("return e ? e.innerHTML : '';"))).toString();
}

QString CUIHtmlView::GetInputValue(const QString& id)
{
    return Answer(RunOnElement(id, QStringLiteral("return e instanceof HTMLInputElement ? e.value : '';")))
        .toString();
}

void CUIHtmlView::VisitElements()
{
    if (!m_pView || !m_bDocument)
        return;
    // One script collects the whole page first and the hooks run on that copy, so a hook may
    // change the page without upsetting the walk. The source is the attribute as written:
    // "pic.png" is not made into a full address. Without an answer no hook is called.
    const QJsonValue all = Answer(m_pView->RunScript(
        QStringLiteral("Array.from(document.getElementsByTagName('*')).map(e => "
                       "[e.tagName, e.id, e.getAttribute('name') || '', e.getAttribute('src') || e.getAttribute('data') || ''])"),
        kScriptMs));
    for (const QJsonValue& entry : all.toArray()) {
        const QJsonArray fields = entry.toArray();
        const HtmlElement element{fields.at(0).toString(), fields.at(1).toString(), fields.at(2).toString(),
                                  fields.at(3).toString()};
        // HTML pages give tag names in capitals, which this exact comparison relies on.
        if (element.tag == QLatin1String("OBJECT"))
            OnObjectElement(element);
        else if (element.tag == QLatin1String("IMG"))
            OnImageElement(element);
        else
            OnOtherElement(element);
    }
}

void CUIHtmlView::OnBack()
{
    if (m_pView)
        m_pView->Back();
}

void CUIHtmlView::OnUpdateBack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bBack);
}

void CUIHtmlView::OnForward()
{
    if (m_pView)
        m_pView->Forward();
}

void CUIHtmlView::OnUpdateForward(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bForward);
}

void CUIHtmlView::OnHome()
{
    Navigate(m_strHome.isEmpty() ? QStringLiteral("about:blank") : m_strHome);
}

void CUIHtmlView::OnRefresh()
{
    if (m_pView)
        m_pView->Reload();
}

void CUIHtmlView::OnStop()
{
    if (m_pView)
        m_pView->Stop();
}

// --- CHtmlCtrl ---------------------------------------------------------------------------------------

LRESULT CHtmlCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered with 1 even for a null pointer, which opens nothing.
    if (message == WM_OPEN_ID_LIST) {
        if (const auto* address = reinterpret_cast<const QString*>(wParam))
            Navigate(*address);
        return 1;
    }
    return CUIHtmlView::WindowProc(message, wParam, lParam);
}

// An app link ends in false whether or not its command was run, so the view never leaves the page
// for it. What decides is the page now shown, not the link. For "app:Refresh" the command is
// "Refresh", the first four characters being cut off.
bool CHtmlCtrl::OnBeforeNavigate2(const QUrl& url)
{
    const QString address = url.toString();
    if (address.left(4).compare(QLatin1String("app:"), Qt::CaseInsensitive) != 0)
        return CUIHtmlView::OnBeforeNavigate2(url);
    // The page stays, and so does what it holds: nothing is loading afterwards.
    const bool document = m_bDocument;
    BeginNavigation(url);
    // Only a page of this machine runs the program's commands.
    if (IsLocalPage(m_pView->Url()))
        OnAppLink(address.mid(4));
    SetBusy(false);
    m_bDocument = document;
    return false;
}
