#pragma once
// A long read of a file, followed. The read runs on the user-interface thread and reports how
// far it has come: through Report, or, for the picture readers, as the observer of this thread's
// reads while the object lives. A read still going after a second gets a small window naming the
// file, with a bar and a Cancel button; from then on each report lets the window repaint and
// take the person's click (the window is modal, so nothing else takes input meanwhile). A read
// that ends within the second shows nothing.

#include "platform/codecs/ReadProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QDialog;
class QProgressBar;
class QWidget;

class CReadProgress : public codecs::ReadObserver
{
public:
    // How long a read goes on before the window shows.
    static constexpr int kShowAfterMs = 1000;

    CReadProgress(QWidget* parent, const QString& path, int showAfterMs = kShowAfterMs);
    ~CReadProgress() override;
    CReadProgress(const CReadProgress&) = delete;
    CReadProgress& operator=(const CReadProgress&) = delete;

    // percent of the read done (0-100); false once the person has cancelled.
    bool Report(int percent);
    bool Progress(uint64_t done, uint64_t total) override;
    bool Cancelled() const { return m_bCancelled; }

    // The window, once shown (tests look at it).
    QDialog* Window() const;

private:
    void Show();

    QPointer<QWidget> m_pParent;
    QString m_strPath;
    int m_nShowAfterMs;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceEvents;
    std::unique_ptr<QDialog> m_pWindow;
    QProgressBar* m_pBar = nullptr;
    bool m_bCancelled = false;
    codecs::ObservedReads m_observed;
};
