#pragma once
// An edit box with a browse button at its right end: for a file (the open-file prompt with the
// edit's filter), a folder (the folder prompt) or the owner's own browsing (OnBrowse). The
// prompts are the framework's, so a test answers them. A chosen path replaces the text and the
// owner is told with EN_CHANGE.

#include "platform/base/WinTypes.h"

#include <QLineEdit>

class QAction;

constexpr WORD EN_CHANGE = 0x0300;

class CBCGPEdit : public QLineEdit
{
public:
    enum BrowseMode
    {
        BrowseMode_None,
        BrowseMode_Default,
        BrowseMode_File,
        BrowseMode_Folder
    };

    explicit CBCGPEdit(QWidget* parent = nullptr);

    void EnableBrowseButton(BOOL bEnable = TRUE, const QString& label = QStringLiteral("..."));
    void EnableFileBrowseButton(const QString& defExt = {}, const QString& filter = {});
    void EnableFolderBrowseButton();
    BrowseMode GetMode() const { return m_mode; }
    QAction* GetBrowseAction() const { return m_pBrowse; }
    // The browse button was pressed.
    virtual void OnBrowse();
    // After the text was replaced by a browse.
    virtual void OnAfterUpdate() {}

protected:
    QString m_strDefExt;
    QString m_strFilter;

private:
    void setMode(BrowseMode mode);

    BrowseMode m_mode = BrowseMode_None;
    QAction* m_pBrowse = nullptr;
};
