/*
 * Supplies the network outputs with progress windows by registering a maker function, which wraps
 * a transfer dialog for each job.
 */
#include "app/TransferProgressWindows.h"

#include "controls/CTransferProgressDlg.h"
#include "outputs/TransferProgress.h"

#include <memory>

namespace {

class ProgressWindow : public TransferProgressWindow
{
public:
    // Visible from construction on; the dialog is a member, so destroying the wrapper ends it.
    explicit ProgressWindow(const QString& caption) : m_dlg(caption)
    {
        m_dlg.show();
    }
    void Update(const QString& text, qint64 done, qint64 total) override
    {
        m_dlg.SetProgress(text, done, total);
    }
    bool Cancelled() const override { return m_dlg.IsCancelled(); }

private:
    CTransferProgressDlg m_dlg;
};

} // namespace

void InstallTransferProgressWindows()
{
    SetTransferProgressMaker([](UINT, const QString& caption) {
        return std::make_unique<ProgressWindow>(caption);
    });
}
