#pragma once
// Asks for one piece of text in a small modal dialog with the caller's caption: a folder's name,
// a name pattern, the name of a capture. The caller may set the text and the label before showing
// it and reads the text after IDOK; Cancel leaves the text as it was.

#include "platform/base/Ask.h"
#include "platform/framework/CDialog.h"

#include <QString>

// Templates and controls of the dialog.
constexpr UINT IDD_GET_TEXT = 15169;           // single line
constexpr UINT IDD_GET_TEXT_MULTILINE = 32294; // several lines; Return starts a new one
constexpr int IDC_GET_TEXT_EDIT = 962;
constexpr int IDC_GET_TEXT_LABEL = 1153;

class CDlgGetText : public CDialog
{
public:
    explicit CDlgGetText(const QString& caption, BOOL multiLine = FALSE,
                         CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    QString m_strText;  // exchanged with the edit
    QString m_strLabel; // exchanged with the label; empty leaves no label text

private:
    QString m_strCaption;
};

// The text prompt of the capture code (name templates, comments): the dialog with the caption
// and the label over the field ("Text:" when none is given), single-line unless several lines are
// asked for. True when the user confirmed; the text is changed only then.
bool PromptWithGetTextDialog(const QString& caption, QString& text, const QString& label = {},
                             bool multiLine = false);
// An answerer that asks text prompts with this dialog and hands every other question to others
// (the safe answer when others is empty).
PromptAnswerer TextDialogAnswerer(PromptAnswerer others);
