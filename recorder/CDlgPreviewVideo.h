#pragma once
// "Preview Video": plays the recording, sends it to one output of the profile's list, or ends
// with OK so that the caller runs the whole list. Cancel asks first.

#include "platform/framework/CDialog.h"

#include <QString>

#include <functional>

class COutputs;
class QLabel;
class QMediaPlayer;
class QVideoWidget;

class CDlgPreviewVideo : public CDialog
{
public:
    CDlgPreviewVideo(COutputs* outputs, const QString& path, CWnd* pParentWnd = nullptr);
    ~CDlgPreviewVideo() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // "&File", "&Mail", "&Tool", "&FTP", "&HTTP" (their control ids): runs that one output on
    // the recording; the dialog stays.
    void OnOutputButton(UINT id);
    void OnOutputOptions();

    QVideoWidget* GetVideoWidget() const { return m_video; }
    QMediaPlayer* GetPlayer() const { return m_player; }
    // What the dialog says about playing ("" while the file plays).
    QString GetPlayerMessage() const;

private:
    // Plays the file again when it loaded but showed no picture: the media back end gives up on
    // its video surface when the user-interface thread is slow to answer (a busy machine), and
    // then plays on without one.
    bool RetryWithoutPicture();

    COutputs* m_pOutputs;
    QString m_strPath;
    int m_nPlayAttempts = 0;
    bool m_bPictureShown = false;
    bool m_bLoaded = false;
    QMediaPlayer* m_player = nullptr;
    QVideoWidget* m_video = nullptr;
    QLabel* m_message = nullptr;
};

// "Output Options...": edits a copy of the list in the output sheet; true when the user
// confirmed (the copy is then taken). Registered by the program; without it the button is off.
using OutputSheetOpener = std::function<bool(COutputs& outputs, CWnd* parent)>;
void SetOutputSheetOpener(OutputSheetOpener opener);
// The program's opener: the profile's output sheet, modal, on the list given.
bool OpenOutputSheet(COutputs& outputs, CWnd* parent);
