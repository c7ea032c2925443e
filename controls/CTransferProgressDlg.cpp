/*
 * Shows how far a transfer has got, either in bytes of one item or in files of a run, and records
 * the user's wish to stop. Both setters drive the same bar, so each sets its range anew. The
 * transfer polls the cancel flag, which stays set once raised.
 */
#include "controls/CTransferProgressDlg.h"

#include "platform/framework/DialogKit.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

CTransferProgressDlg::CTransferProgressDlg(const QString& caption, QWidget* parent)
    : QDialog(parent), m_pText(new QLabel), m_pBytes(new QLabel), m_pBar(new QProgressBar)
{
    setWindowTitle(caption);
    setModal(false);
    m_pText->setAccessibleName(QStringLiteral("File"));
    m_pText->setMinimumWidth(360);
    m_pBytes->setAccessibleName(QStringLiteral("Sent"));
    m_pBar->setAccessibleName(QStringLiteral("Progress"));
    m_pBar->setRange(0, 1000);
    QDialogButtonBox* buttons = kit::StandardButtons(kit::Cancel, [this](int) { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText);
    layout->addWidget(m_pBar);
    layout->addWidget(m_pBytes);
    layout->addWidget(buttons);
}

void CTransferProgressDlg::SetProgress(const QString& text, qint64 done, qint64 total)
{
    const QString name = QFileInfo(text).fileName();
    m_pText->setText(name.isEmpty() ? text : QStringLiteral("Sending %1").arg(name));
    const QLocale locale;
    if (total > 0) {
        m_pBar->setRange(0, 1000);
        // Multiplied in 64 bits before dividing to keep the thousandths: 512 of 2048 gives 250.
        m_pBar->setValue(int(done * 1000 / total));
        m_pBytes->setText(QStringLiteral("%1 of %2")
                              .arg(locale.formattedDataSize(done), locale.formattedDataSize(total)));
    } else {
        // An empty range makes Qt show a busy bar.
        m_pBar->setRange(0, 0);
        m_pBytes->setText(locale.formattedDataSize(done));
    }
}

void CTransferProgressDlg::SetFileProgress(const QString& path, int done, int total)
{
    if (!m_bCancelled)
        m_pText->setText(QFileInfo(path).fileName());
    // At least 1, since a run of no files would otherwise turn into the busy bar.
    m_pBar->setRange(0, std::max(total, 1));
    m_pBar->setValue(done);
    m_pBytes->setText(QStringLiteral("%1 of %2 files").arg(done).arg(total));
}

void CTransferProgressDlg::reject()
{
    // QDialog::reject() is not called, so the window stays open while the transfer winds down.
    m_bCancelled = true;
    m_pText->setText(QStringLiteral("Cancelling..."));
}
