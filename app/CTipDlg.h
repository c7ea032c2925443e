#pragma once
// Tip of the Day: one tip at a time from the tips file (installed beside the program or in its
// share folder), going on where the last one ended. Lines that begin with a blank, a tab or ";"
// and empty lines are no tips; at the end the tips start again. A new tips file (another
// modification time) starts at its first tip. "&Close" keeps the state of "Show Tips on StartUp";
// leaving with Esc keeps nothing of the box but the place in the file.

#include "controls/CDlgSkin.h"

#include <QFile>
#include <QString>

#include <memory>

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

    int StartUp = 1; // the box
    QString Tip;

private:
    void GetNextTipString(QString& next);

    std::unique_ptr<QFile> m_pStream;
};
