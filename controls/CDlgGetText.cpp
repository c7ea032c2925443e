#include "controls/CDlgGetText.h"

#include "platform/framework/DataExchange.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    const bool multiLine = m_nIDTemplate == IDD_GET_TEXT_MULTILINE;
    dialog->setWindowTitle(kDialogTitle);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(kLabelText, dialog);
    label->setAccessibleName(kLabelText);
    layout->addWidget(label);
    QWidget* edit = nullptr;
    if (multiLine) {
        auto* text = new QPlainTextEdit(dialog);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setTabChangesFocus(true);
        edit = text;
    } else {
        auto* line = new QLineEdit(dialog);
        line->setMinimumWidth(260);
        edit = line;
    }
    edit->setAccessibleName(kLabelText);
    label->setBuddy(edit);
    layout->addWidget(edit, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Cancel");
    buttons->button(QDialogButtonBox::Ok)->setDefault(!multiLine);
    layout->addWidget(buttons);
    if (auto* qdialog = qobject_cast<QDialog*>(dialog)) {
        QObject::connect(buttons, &QDialogButtonBox::accepted, qdialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, qdialog, &QDialog::reject);
    }
    SetDlgItem(IDC_GET_TEXT_LABEL, label);
    SetDlgItem(IDC_GET_TEXT_EDIT, edit);
    CDialog::OnInitDialog();
    // The caller's caption replaces the template's.
    dialog->setWindowTitle(m_strCaption);
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    return TRUE;
}

void CDlgGetText::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (auto* text = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_GET_TEXT_EDIT))) {
        if (pDX->m_bSaveAndValidate)
            m_strText = text->toPlainText();
        else
            text->setPlainText(m_strText);
    } else {
        DDX_Text(pDX, IDC_GET_TEXT_EDIT, m_strText);
    }
    DDX_Text(pDX, IDC_GET_TEXT_LABEL, m_strLabel);
}

bool PromptWithGetTextDialog(const QString& caption, QString& text)
{
    CDlgGetText dlg(caption);
    dlg.m_strText = text;
    if (dlg.DoModal() != IDOK)
        return false;
    text = dlg.m_strText;
    return true;
}

PromptAnswerer TextDialogAnswerer(PromptAnswerer others)
{
    return [others](const PromptRequest& request) {
        if (request.kind != PromptRequest::Text)
            return others ? others(request) : SafeAnswer(request);
        PromptAnswer answer;
        QString text = request.path;
        answer.result = PromptWithGetTextDialog(request.caption, text) ? IDOK : IDCANCEL;
        if (answer.result == IDOK)
            answer.text = text;
        return answer;
    };
}
