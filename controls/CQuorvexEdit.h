#pragma once
// An edit box with a browse button whose file browsing opens the program's image file prompt
// (with the category folders of its kind) instead of a plain file dialog; folder and own
// browsing stay the pack's.

#include "platform/pack/CBCGPEdit.h"

class CQuorvexEdit : public CBCGPEdit
{
public:
    explicit CQuorvexEdit(QWidget* parent = nullptr);

    // The string id of the data sub-folder whose sub-folders the prompt offers; 0 for none.
    void SetCategoryFolder(UINT nFolderId) { m_nCategoryFolder = nFolderId; }
    void OnBrowse() override;
    // The name the prompt starts with for that text: empty when the text's file title is
    // empty or blank, otherwise the whole text.
    static QString StartingName(const QString& text);

private:
    UINT m_nCategoryFolder = 0;
};
