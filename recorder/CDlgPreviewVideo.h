#pragma once
// "Preview Video": plays the recording (Pause and Play under the picture, with the time shown
// of the recording's length; Play after the end plays it again), sends it to one output of the
// profile's list, or ends with OK so that the caller runs the whole list. Cancel asks first.

#include "platform/framework/CDialog.h"

#include <QImage>
#include <QString>

#include <functional>

class COutputs;
class QLabel;
class QPushButton;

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

    // The picture of the recording on screen now (null before the first), and how many have
    // been shown since the dialog opened.
    const QImage& GetShownPicture() const;
    int GetShownPictureCount() const;
    // What the dialog says about playing ("" while the file plays).
    QString GetPlayerMessage() const;
    bool IsPlaying() const;

private:
    class Player;

    COutputs* m_pOutputs;
    QString m_strPath;
    void ShowPlayerState();

    Player* m_player = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_play = nullptr;
    QLabel* m_position = nullptr;
};

// "Output Options...": the profile's output sheet, modal, on the list given (a copy of the
// preview's); true when the user confirmed.
bool OpenOutputSheet(COutputs& outputs, CWnd* parent);
