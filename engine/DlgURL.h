#pragma once
// "Capture from URL": downloads the file at an address (http, https or ftp) and keeps its bytes
// for the URL input, which decodes them by the address's extension. The transfer runs on a
// worker while the dialog stays responsive: a close request during it aborts the transfer.

#include "controls/CDlgSkin.h"

#include <QByteArray>
#include <QString>

#include <atomic>

class DlgURL : public CDlgSkin
{
public:
    explicit DlgURL(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;     // "&Capture"
    void OnCancel() override; // "Cancel" and the close request

    QString m_strURL;
    QByteArray m_data;     // after OK: what the server sent
    int m_nBytes = 0;      // its length; 0 means no image
    QString m_strError;    // the text of the last error

private:
    void SetStatus(const QString& text);

    std::atomic<bool> m_bAbort{false};
    bool m_bIdle = true;
};
