#pragma once
// "Capture from URL": downloads the file at an address (http, https or ftp) and keeps its bytes,
// with the server's status and Content-Type, for the URL input: a web page is captured whole, a
// picture decoded. The transfer runs on a worker while the dialog stays responsive: a close
// request during it aborts the transfer. An error status, a body over 64 MiB and a server that
// sends nothing for 30 s end it with a message.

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
    long m_nStatus = 0;     // the reply's status (0 for ftp)
    QString m_strContentType; // the reply's Content-Type, as sent

    // The largest body taken; a larger one ends the transfer.
    static constexpr qint64 kMaxBytes = qint64(64) << 20;
    // How long a server may send nothing before the transfer ends (tests shorten it).
    static inline long StallSeconds = 30;

private:
    void SetStatus(const QString& text);

    std::atomic<bool> m_bAbort{false};
    bool m_bIdle = true;
};
