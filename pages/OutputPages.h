#pragma once
// The option pages of the outputs with settings: each edits its bound output object in place and
// applies itself (0x629 to the sheet) when one of its applying controls changes. A page bound to
// no object is disabled and sends nothing.

#include "pages/CPageOutput.h"

#include <memory>

class CFTPClient;
class CFTPOptions;
class CFlickrOptions;
class CHTTPOptions;
class CMailOptions;
class CWallpaperOptions;
class CWindowOptions;

class CPageOutputFTP : public CPageOutput
{
public:
    CPageOutputFTP();
    // Ends a browse still running.
    ~CPageOutputFTP() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Says on the page whether a password may go without TLS.
    void UpdateControls() override;
    CFTPOptions* Options() const;
    // "Browse": logs on with the page's settings (257 when that fails) and lets the user choose
    // a folder on the server; OK puts it into the remote folder and applies the page.
    void OnBrowse();
    // The client of a browse that is running, else null.
    CFTPClient* GetClient() const { return m_pClient.get(); }

private:
    std::unique_ptr<CFTPClient> m_pClient;
};

class CPageHTTPOptions : public CPageOutput
{
public:
    CPageHTTPOptions();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CHTTPOptions* Options() const;
};

class CPageOutputMail : public CPageOutput
{
public:
    CPageOutputMail();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CMailOptions* Options() const;
};

class CPageOutputWallpaper : public CPageOutput
{
public:
    CPageOutputWallpaper();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CWallpaperOptions* Options() const;
};

class CPageOutputWindow : public CPageOutput
{
public:
    CPageOutputWindow();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CWindowOptions* Options() const;
};

class CPageOutputAccessoryOffice : public CPageOutput
{
public:
    // 0 Excel, 1 Word, 2 PowerPoint.
    explicit CPageOutputAccessoryOffice(int officeKind);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int OfficeKind;
};

class CPageOutputAccessoryFlickr : public CPageOutput
{
public:
    CPageOutputAccessoryFlickr();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAuthorize();
    void OnLogout();
    // The set combo: "[New set...]" asks for a set in "Create Set" and adds it (item 0 again
    // when cancelled); then the page applies.
    void OnSetChanged(int index);
    CFlickrOptions* Options() const;

private:
    void ShowUser();
};

class CPageOutputPrinter : public CPageOutput
{
public:
    CPageOutputPrinter();
    BOOL OnInitDialog() override;
    // Asks the application for the print setup (command 57606).
    void OnSelectPrinter();
};

// Disables a page bound to no object.
void DisableUnboundOutputPage(CPageOutput* page);
