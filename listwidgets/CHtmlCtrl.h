#pragma once
// A web page inside a window of the program. CUIHtmlView reads and changes the loaded page's
// elements (found by their id, else their name): texts, markup, input values, image sources,
// drop-down lists; runs scripts and walks every element. It shows the busy cursor while a page
// loads, keeps whether back and forward can go, and tells its owner window the address at the
// start of every navigation and when a page has loaded (0x83F0, wParam the address text).
//
// CHtmlCtrl is the one the explorer shows: 0x83EF (wParam the address text) opens an address, and
// a link to "app:<command>" on one of this machine's pages (file or loopback) runs OnAppLink with
// the command instead of going anywhere.
//
// Only http, https and file addresses load (run as root, only this machine's); any other shows a
// page saying why. Every element operation before a page has loaded gives an empty text or false.

#include "platform/framework/CWnd.h"

#include <QString>
#include <QUrl>

#include <memory>

class CCmdUI;
class QWidget;
namespace quorvex {
class WebView;
}

// What the element walk tells of an element: its tag name as the page gives it ("IMG"), id, name
// and source address (an image's src, an object's data).
struct HtmlElement
{
    QString tag;
    QString id;
    QString name;
    QString source;
};

class CUIHtmlView : public CWnd
{
    DECLARE_MESSAGE_MAP()

public:
    CUIHtmlView();
    ~CUIHtmlView() override;

    // Makes the view in the parent widget. When the browser cannot be opened the window shows
    // why, and every navigation and element operation does nothing.
    BOOL Create(QWidget* parent, CWnd* parentWnd, UINT nID);
    bool IsBrowserAvailable() const { return bool(m_pView); }

    // Opens the address (as typed: "localhost:8080/a" is http). A refused one shows why.
    void Navigate(const QString& address);
    QString GetLocationURL() const;
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    // Where Home (42789) goes.
    void SetHomePage(const QString& address) { m_strHome = address; }
    bool IsBusy() const { return m_bBusy; }
    bool HasDocument() const { return m_bDocument; }
    bool CanGoBack() const { return m_bBack; }
    bool CanGoForward() const { return m_bForward; }

    // The script's value as JSON text in result; false without a page. Only JavaScript runs,
    // whatever the language says.
    virtual bool ExecScript(const QString& code, const QString& language = {}, QByteArray* result = nullptr);
    virtual bool SetInnerText(const QString& id, const QString& text);
    virtual bool SetInnerHtml(const QString& id, const QString& markup);
    // True when the element is a text input.
    virtual bool SetInputValue(const QString& id, const QString& text);
    // True when the element is an image.
    virtual bool SetImageSource(const QString& id, const QString& address);
    // Appends an option to a drop-down list (the value only when given); select makes it chosen.
    virtual bool AddOption(const QString& id, const QString& text, const QString& value = {}, bool select = false);
    // Chooses the first option whose text matches, case aside; false (nothing changed) for none.
    virtual bool SelectOptionByText(const QString& id, const QString& text);
    // The chosen option's text and value; false, both left as they were, when none is chosen.
    virtual bool GetSelectedOption(const QString& id, QString& text, QString& value);
    virtual QString GetInnerText(const QString& id);
    virtual QString GetInnerHtml(const QString& id);
    virtual QString GetInputValue(const QString& id);
    // Every element of the page in order: OBJECT and IMG to their hooks, the rest to
    // OnOtherElement.
    virtual void VisitElements();
    virtual void OnDocumentReady();
    virtual void OnObjectElement(const HtmlElement&) {}
    virtual void OnImageElement(const HtmlElement&) {}
    virtual void OnOtherElement(const HtmlElement&) {}

protected:
    // A navigation of the page is about to start: false cancels it. The view is busy from here,
    // holds no page, and the owner is told the address; an address that may not load is
    // refused and its page says why.
    virtual bool OnBeforeNavigate2(const QUrl& url);
    virtual void OnDocumentComplete(const QUrl& url);
    // Busy, no page, the owner told: the part of every navigation's start.
    void BeginNavigation(const QUrl& url);
    void SetBusy(bool busy);
    // Runs the script with the element of the id as "e" (null when none); its value as JSON text.
    QByteArray RunOnElement(const QString& id, const QString& body);

    void OnBack();
    void OnUpdateBack(CCmdUI* pCmdUI);
    void OnForward();
    void OnUpdateForward(CCmdUI* pCmdUI);
    void OnHome();
    void OnRefresh();
    void OnStop();

    std::unique_ptr<quorvex::WebView> m_pView;
    CWnd* m_pOwner = nullptr;
    QString m_strHome;
    bool m_bBack = false;
    bool m_bForward = false;
    bool m_bDocument = false;
    bool m_bBusy = false;
};

class CHtmlCtrl : public CUIHtmlView
{
public:
    // Links to "app:" land here with the rest of the address; nothing by default.
    virtual void OnAppLink(const QString& command) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnBeforeNavigate2(const QUrl& url) override;
};
