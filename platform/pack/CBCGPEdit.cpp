/*
 * Tells the owner of text changes made by the user and fills the text from a file or folder
 * prompt. The three Enable calls go through setMode, which makes the browse action once and
 * afterwards only shows or hides it; pressing it runs OnBrowse, which asks according to m_mode.
 */
#include "platform/pack/CBCGPEdit.h"

#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPButton.h"

#include <QAction>
#include <QStyle>

CBCGPEdit::CBCGPEdit(QWidget* parent) : QLineEdit(parent)
{
    // textEdited comes from typing, not from setText, so OnBrowse has to send its own EN_CHANGE.
    QObject::connect(this, &QLineEdit::textEdited, this, [this] { NotifyOwner(this, EN_CHANGE); });
}

void CBCGPEdit::setMode(BrowseMode mode)
{
    m_mode = mode;
    if (mode == BrowseMode_None) {
        if (m_pBrowse)
            m_pBrowse->setVisible(false);
        return;
    }
    if (!m_pBrowse) {
        m_pBrowse = addAction(style()->standardIcon(mode == BrowseMode_Folder
                                                        ? QStyle::SP_DirOpenIcon
                                                        : QStyle::SP_DialogOpenButton),
                              QLineEdit::TrailingPosition);
        m_pBrowse->setText(QStringLiteral("Browse"));
        QObject::connect(m_pBrowse, &QAction::triggered, this, [this] { OnBrowse(); });
    }
    m_pBrowse->setVisible(true);
}

void CBCGPEdit::EnableBrowseButton(BOOL bEnable, const QString& label)
{
    setMode(bEnable ? BrowseMode_Default : BrowseMode_None);
    if (m_pBrowse)
        m_pBrowse->setToolTip(label);
}

void CBCGPEdit::EnableFileBrowseButton(const QString& defExt, const QString& filter)
{
    m_strDefExt = defExt;
    m_strFilter = filter;
    setMode(BrowseMode_File);
}

void CBCGPEdit::EnableFolderBrowseButton()
{
    setMode(BrowseMode_Folder);
}

void CBCGPEdit::OnBrowse()
{
    QString path = text();
    BOOL chosen = FALSE;
    if (m_mode == BrowseMode_Folder)
        chosen = AfxPromptFolder(path, QString());
    else if (m_mode == BrowseMode_File)
        chosen =
            AfxPromptFileName(TRUE, path, QString(), OFN_HIDEREADONLY, m_strFilter, m_strDefExt);
    // BrowseMode_Default shows no prompt, so chosen stays FALSE and the text is kept, as after a
    // cancelled prompt.
    if (!chosen)
        return;
    setText(path);
    NotifyOwner(this, EN_CHANGE);
    OnAfterUpdate();
}
