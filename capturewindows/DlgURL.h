#pragma once
// "Capture from URL": downloads the file at an address (http, https or ftp) and keeps its bytes,
// with the server's status and Content-Type, for the URL input: a web page is captured whole, a
// picture decoded. The transfer runs on a worker while the dialog stays responsive: Cancel or a
// close request during it ends the dialog at once. An error status, a body over 64 MiB, a server
// that sends under 1 KiB a second for 30 s and a transfer over 10 minutes end it with a message.

#include "controls/CDlgSkin.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QEventLoop;
struct UrlTransfer;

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
    // A server sending less than kLowSpeedBytes a second for StallSeconds, or a transfer taking
    // longer than TimeLimitSeconds, ends it (tests shorten both).
    static constexpr long kLowSpeedBytes = 1024;
    static inline long StallSeconds = 30;
    static inline long TimeLimitSeconds = 600;

private:
    void SetStatus(const QString& text);

    std::weak_ptr<UrlTransfer> m_transfer; // the transfer running, if any
    QEventLoop* m_loop = nullptr;         // the loop that waits for it; null while none runs
};
