/*
 * Follows a long read on the user-interface thread. Each progress call ends in Report, which shows
 * the window once the delay has passed, lets events run at intervals and returns false after a
 * cancel, telling the reader to stop.
 */
#include "controls/CReadProgress.h"

#include "platform/framework/DialogKit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Events are let through at most this often: reports may come for every row of a picture.
constexpr int kEventsEveryMs = 40;

} // namespace

CReadProgress::CReadProgress(QWidget* parent, const QString& path, int showAfterMs)
    : m_pParent(parent), m_strPath(path), m_nShowAfterMs(showAfterMs), m_observed(*this)
{
    // The delay counts from construction, not from the first report.
    m_clock.start();
}

CReadProgress::~CReadProgress() = default;

QDialog* CReadProgress::Window() const
{
    return m_pWindow.get();
}

void CReadProgress::Show()
{
    m_pWindow = std::make_unique<QDialog>(m_pParent);
    m_pWindow->setWindowTitle(QStringLiteral("Opening"));
    m_pWindow->setWindowModality(Qt::ApplicationModal);
    auto* text = new QLabel(QStringLiteral("Opening %1").arg(QFileInfo(m_strPath).fileName()));
    text->setAccessibleName(QStringLiteral("File"));
    text->setMinimumWidth(360);
    m_pBar = new QProgressBar;
    m_pBar->setAccessibleName(QStringLiteral("Progress"));
    m_pBar->setRange(0, 100);
    QDialog* window = m_pWindow.get();
    QDialogButtonBox* buttons = kit::StandardButtons(kit::Cancel, [window](int) { window->reject(); });
    // Cancel, Esc and closing the window all stop the read.
    QObject::connect(window, &QDialog::rejected, [this] { m_bCancelled = true; });
    auto* layout = new QVBoxLayout(m_pWindow.get());
    layout->addWidget(text);
    layout->addWidget(m_pBar);
    layout->addWidget(buttons);
    m_pWindow->show();
}

bool CReadProgress::Report(int percent)
{
    if (m_bCancelled)
        return false;
    if (!m_pWindow) {
        if (m_clock.elapsed() < m_nShowAfterMs)
            return true;
        Show();
        // Lets the report that opened the window skip the interval check, so it is painted at
        // once.
        m_sinceEvents.invalidate();
    }
    // A report 39 ms after the last event run only returns true; at 40 ms it goes through.
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventsEveryMs)
        return true;
    m_pBar->setValue(std::clamp(percent, 0, 100));
    QApplication::processEvents();
    m_sinceEvents.start();
    // Read again, as the events just run may have included the cancel.
    return !m_bCancelled;
}

bool CReadProgress::Progress(uint64_t done, uint64_t total)
{
    // An unknown total of 0 counts as 0 percent; 3 of 8 gives 37, rounded down.
    return Report(total ? int(done * 100 / total) : 0);
}
