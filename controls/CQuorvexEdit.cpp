/*
 * Replaces file browsing with the image file prompt, started from the box's usable text, and
 * passes an accepted new name on as if it had been typed.
 */
#include "controls/CQuorvexEdit.h"

#include "controls/CImageFileDlg.h"
#include "platform/pack/CBCGPButton.h"
#include "settings/CPath.h"

CQuorvexEdit::CQuorvexEdit(QWidget* parent) : CBCGPEdit(parent) {}

QString CQuorvexEdit::StartingName(const QString& text)
{
    if (text.isEmpty())
        return {};
    return CPath(text).GetFileTitle().trimmed().isEmpty() ? QString() : text;
}

void CQuorvexEdit::OnBrowse()
{
    if (GetMode() != BrowseMode_File) {
        CBCGPEdit::OnBrowse();
        return;
    }
    QString path = StartingName(text());
    if (PromptImageFileName(path, 0, TRUE, nullptr, nullptr, m_nCategoryFolder) &&
        path != text()) {
        setText(path);
        // Follows setText, which clears the modified flag in Qt's line edit. Accepting the same
        // name skips this whole block.
        setModified(true);
        NotifyOwner(this, EN_CHANGE);
        OnAfterUpdate();
    }
    if (QWidget* parent = parentWidget())
        parent->update();
    setFocus();
}
