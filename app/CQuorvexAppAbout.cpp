// The application's help-menu commands: About, Tip of the Day, the update check, the web links
// and the printer set-up.

#include "app/CAboutDlg.h"
#include "app/CQuorvexApp.h"
#include "app/CTipDlg.h"
#include "app/FileVersion.h"
#include "app/Ids.h"
#include "app/ProgramServices.h"
#include "app/WebAddresses.h"
#include "platform/base/Ask.h"
#include "platform/framework/CWaitCursor.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QPrinter>

using namespace app_ids;

// Answers the help-menu commands and the printer set-up with modal dialogs, web pages and
// messages. Each web handler names a WebPage, and OnUpdateWebCommand looks up the same page's
// address to grey the link, so both must agree on which command means which page.
void CQuorvexApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

void CQuorvexApp::OnTipOfTheDay()
{
    CTipDlg dlg;
    dlg.DoModal();
}

void CQuorvexApp::OnHomePage()
{
    OpenWebAddress(WebPage::Home);
}

void CQuorvexApp::OnVisualTutorials()
{
    OpenWebAddress(WebPage::Tutorials);
}

void CQuorvexApp::OnSupportCenter()
{
    OpenWebAddress(WebPage::Support);
}

void CQuorvexApp::OnUpdateWebCommand(CCmdUI* pCmdUI)
{
    // Home is the fallback: a command other than the two tested below is enabled or greyed by the
    // home page's address.
    WebPage page = WebPage::Home;
    if (pCmdUI->m_nID == ID_VISUAL_TUTORIALS)
        page = WebPage::Tutorials;
    else if (pCmdUI->m_nID == ID_SUPPORT_CENTER)
        page = WebPage::Support;
    pCmdUI->Enable(!GetWebAddress(page).isEmpty());
}

void CQuorvexApp::OnCheckForUpdate()
{
    CWaitCursor wait;
    const VersionParts ours{kProgramVersion[0], kProgramVersion[1], kProgramVersion[2], kProgramVersion[3]};
    const UpdateCheckResult result = CheckForUpdate(GetWebAddress(WebPage::Home), ours);
    switch (result.kind) {
    case UpdateCheckResult::Newer:
        if (AskYesNo(LoadStringText(IDS_NEWER_VERSION)))
            OpenWebAddress(WebPage::Download);
        break;
    case UpdateCheckResult::Latest:
        AskMessage(LoadStringText(IDS_LATEST_VERSION), MB_ICONINFORMATION);
        break;
    case UpdateCheckResult::Failed:
        // Plain replacement of the %s in the text, so percent signs within the reason stay as they
        // are.
        AskMessage(LoadStringText(IDS_UPDATE_CHECK_FAILED).replace(QLatin1String("%s"), result.reason),
                   MB_ICONEXCLAMATION);
        break;
    }
}

QPrinter& SessionPrinter()
{
    // Built on the first call, not at program start, because a QPrinter needs the application
    // object; later calls get the same printer, so its settings last for the session.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void CQuorvexApp::OnFilePrintSetup()
{
    PromptRequest request;
    request.kind = PromptRequest::Print;
    request.text = QStringLiteral("Print Setup");
    request.printer = &SessionPrinter();
    Ask(request);
}
