/*
 * Puts the transfer dialog behind the TransferProgressWindow interface, passing text and file
 * progress on to it and reading its cancelled state back.
 */
#include "pages/TransferProgressWindow.h"

#include "controls/CTransferProgressDlg.h"

namespace {

class ProgressWindow : public TransferProgressWindow
{
public:
    explicit ProgressWindow(const QString& caption) : m_dlg(caption) { m_dlg.show(); }
    void Update(const QString& text, qint64 done, qint64 total) override
    {
        m_dlg.SetProgress(text, done, total);
    }
    void UpdateFiles(const QString& path, int done, int total) override
    {
        m_dlg.SetFileProgress(path, done, total);
    }
    bool Cancelled() const override { return m_dlg.IsCancelled(); }

private:
    CTransferProgressDlg m_dlg;
};

} // namespace

// The dialog id is ignored. The returned object holds the dialog by value, so the dialog goes when
// it is destroyed.
std::unique_ptr<TransferProgressWindow> ShowTransferProgress(UINT, const QString& caption)
{
    return std::make_unique<ProgressWindow>(caption);
}
