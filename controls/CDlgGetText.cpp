/*
 * Asks for a text in a modal dialog and offers that dialog as an answerer for the program's
 * prompts. PromptWithGetTextDialog fills the dialog's public strings, which are bound to its
 * controls, and copies the text back only after OK. TextDialogAnswerer wraps that call for text
 * requests and passes the other kinds on.
 */
#include "controls/CDlgGetText.h"

#include "platform/framework/DialogKit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const char* const kDialogTitle = "Text";
const char* const kLabelText = "Text:";

} // namespace

CDlgGetText::CDlgGetText(const QString& caption, BOOL multiLine, CWnd* pParentWnd)
    : CDialog(multiLine ? IDD_GET_TEXT_MULTILINE : IDD_GET_TEXT, pParentWnd), m_strCaption(caption)
{
}

BOOL CDlgGetText::OnInitDialog()
{
    QWidget* dialog = GetSafeHwnd();
    // The constructor keeps the choice only as the template id, so it is read back from there.
    const bool multiLine = m_nIDTemplate == IDD_GET_TEXT_MULTILINE;
    dialog->setWindowTitle(kDialogTitle);
    // The several-line edit keeps Return for new lines, so OK is not the default there.
    kit::Control edit = multiLine ? kit::MultiLine(IDC_GET_TEXT_EDIT).Setup([](QPlainTextEdit* text) {
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
    })
                                  : kit::Edit(IDC_GET_TEXT_EDIT).Width(260);
    kit::Build(this, {
        kit::Label(IDC_GET_TEXT_LABEL, kLabelText).Bind(kit::Text(m_strLabel)),
        edit.Bind(kit::Text(m_strText)),
        kit::Buttons(kit::Ok | kit::Cancel | (multiLine ? unsigned(kit::NoDefault) : 0u)),
    });
    CDialog::OnInitDialog();
    // The caller's caption replaces the template's.
    dialog->setWindowTitle(m_strCaption);
    QWidget* input = GetDlgItem(IDC_GET_TEXT_EDIT);
    input->setFocus();
    // The cast fails for the several-line edit, so only a single-line text starts out selected,
    // ready to be typed over.
    if (auto* line = qobject_cast<QLineEdit*>(input))
        line->selectAll();
    return TRUE;
}

bool PromptWithGetTextDialog(const QString& caption, QString& text, const QString& label, bool multiLine)
{
    CDlgGetText dlg(caption, multiLine);
    dlg.m_strText = text;
    dlg.m_strLabel = label.isEmpty() ? QString(kLabelText) : label;
    if (dlg.DoModal() != IDOK)
        return false;
    text = dlg.m_strText;
    return true;
}

PromptAnswerer TextDialogAnswerer(PromptAnswerer others)
{
    // The fallback is captured by value, so the returned answerer does not depend on the caller's
    // copy.
    return [others](const PromptRequest& request) {
        if (request.kind != PromptRequest::Text)
            return others ? others(request) : SafeAnswer(request);
        PromptAnswer answer;
        // For a text request, path carries the starting text and text carries the label.
        QString text = request.path;
        const bool typed = PromptWithGetTextDialog(request.caption, text, request.text, request.multiLine);
        answer.result = typed ? IDOK : IDCANCEL;
        if (answer.result == IDOK)
            answer.text = text;
        return answer;
    };
}
