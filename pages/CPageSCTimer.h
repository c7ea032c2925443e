#pragma once
// The start and stop options dialog: when a capture starts (at a date and time, or after a delay
// with a count-down) and when a timer-activated series stops. It edits a working copy; the
// caller's record changes only on OK. The video stop dialog has no repeat timer.

#include "options/StartStopOptions.h"
#include "platform/pack/CBCGPDialog.h"

class CPageSCTimer : public CBCGPDialog
{
public:
    // nIDTemplate: 32324 start options, 32323 stop options, 32357 video stop options.
    explicit CPageSCTimer(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // The controls are enabled by "Enable" and "Option".
    BOOL OnInitDialog() override;

    bool IsStart() const;
    bool HasTimer() const;

    // The working record; the start dialog edits its schedule part.
    CStopOptions Options;

protected:
    void OnDateChanged();
    QWidget* CreateDialogWidget(QWidget* parent) override;
};

// Runs the dialog on a copy of the record; on OK copies it back. 1 on OK, else 0 with the record
// untouched.
int EditStartOptions(CStartOptions& options, CWnd* pParentWnd = nullptr);
// mode 3 (video) shows the stop options without the repeat timer.
int EditStopOptions(CStopOptions& options, int mode, CWnd* pParentWnd = nullptr);
