#pragma once
// Tip of the Day: one tip at a time from the tips file (installed beside the program or in its
// share folder), going on where the last one ended. Lines that begin with a blank, a tab or ";"
// and empty lines are no tips; at the end the tips start again. A new tips file (another
// modification time) starts at its first tip. "&Close" keeps the state of "Show Tips on StartUp";
// leaving with Esc keeps nothing of the box but the place in the file. At start-up it shows
// beside the capture window without taking its keys, while the box is ticked.

#include "controls/CDlgSkin.h"

#include <QFile>
#include <QString>

#include <memory>

class QObject;

class CTipDlg : public CDlgSkin
{
public:
    // tipsFile: the tips to show; empty: the program's own.
    explicit CTipDlg(CWnd* pParent = nullptr, const QString& tipsFile = {});
    ~CTipDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnNextTip();

    // The file the program shows its tips from; empty when none is installed.
    static QString DefaultTipsFile();
    // The tip of the start, over the frame when "Show Tips on StartUp" is ticked (as it is until
    // the user unticks it) and the frame shows; none otherwise. It keeps the keyboard with the
    // frame, blocks nothing, and goes when closed or when the frame hides (for a capture or to
    // the tray), so that no capture shows it. It owns itself.
    static CTipDlg* ShowAtStartUp(CWnd* frame);

    int StartUp = 1; // the box
    QString Tip;

protected:
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    void GetNextTipString(QString& next);
    // A tip of the start goes with its window.
    void endModeless();

    std::unique_ptr<QFile> m_pStream;
    bool m_bModeless = false;
    QObject* m_frameWatch = nullptr;
};
