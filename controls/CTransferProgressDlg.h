#pragma once
// The modeless window of a network transfer (the FTP output's "FTP Server: Progress" and its
// kin): what is being sent, how far it is, and a Cancel button. The transfer asks Cancelled()
// between its updates; the window never ends a transfer itself.

#include <QDialog>

class QLabel;
class QProgressBar;

class CTransferProgressDlg : public QDialog
{
public:
    explicit CTransferProgressDlg(const QString& caption, QWidget* parent = nullptr);

    // total 0: the size is not known and the bar only shows that work goes on.
    void SetProgress(const QString& text, qint64 done, qint64 total);
    // A run over files: the file in hand and how many of the total are done.
    void SetFileProgress(const QString& path, int done, int total);
    bool IsCancelled() const { return m_bCancelled; }

protected:
    void reject() override; // Cancel and Esc ask the transfer to stop

private:
    QLabel* m_pText;
    QLabel* m_pBytes;
    QProgressBar* m_pBar;
    bool m_bCancelled = false;
};
