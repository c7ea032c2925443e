#include "pages/CDlgAddEffectToCategory.h"

#include "filters/CFilters.h"
#include "pages/Ids.h"
#include "pages/PageControls.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"
#include "settings/DataFolder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace pagecontrols;

QString PlainFileName(const QString& text)
{
    QString name = text.trimmed();
    for (QChar& c : name)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control)
            c = '_';
    if (!name.isEmpty() && name.count('.') == name.size())
        name.prepend('_');
    return name;
}

CDlgAddEffectToCategory::CDlgAddEffectToCategory(CFilters* filters, CWnd* pParent)
    : CDialog(IDD_ADD_EFFECT_TO_CATEGORY, pParent), m_pFilters(filters)
{
}

BOOL CDlgAddEffectToCategory::OnInitDialog()
{
    QWidget* dialog = GetSafeHwnd();
    dialog->setWindowTitle(QStringLiteral("Add Effect to Category"));
    auto* column = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;
    form->addRow("Name:", Edit(this, dialog, IDC_CATEGORY_NAME, "Name"));
    auto* tags = new QComboBox(dialog);
    tags->setEditable(true);
    tags->setAccessibleName(QStringLiteral("Tag"));
    SetDlgItem(IDC_CATEGORY_TAG, tags);
    form->addRow("Tag:", tags);
    QLineEdit* usage = Edit(this, dialog, IDC_CATEGORY_USAGE, "Usage Description:");
    usage->setReadOnly(true);
    form->addRow("Usage Description:", usage);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [this] { OnCancel(); });

    const QDir folder(GetDataFolder(pages_ids::IDS_EFFECT_SHEET));
    tags->addItems(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    tags->setCurrentIndex(tags->count() > 0 ? 0 : -1);
    usage->setText(LoadStringText(IDS_SAVE_EFFECT_USAGE));
    return CDialog::OnInitDialog();
}

void CDlgAddEffectToCategory::OnOK()
{
    const QString name = PlainFileName(qobject_cast<QLineEdit*>(GetDlgItem(IDC_CATEGORY_NAME))->text());
    const QString tag = PlainFileName(qobject_cast<QComboBox*>(GetDlgItem(IDC_CATEGORY_TAG))->currentText());
    if (name.isEmpty() || tag.isEmpty()) {
        AskMessage(QStringLiteral("Name/Tag cannot be empty"), MB_OK);
        return;
    }
    const QString folder = QDir(GetDataFolder(pages_ids::IDS_EFFECT_SHEET)).filePath(tag);
    if (!QDir().mkpath(folder)) {
        AskMessage(QStringLiteral("The folder %1 could not be made.").arg(folder), MB_OK | MB_ICONERROR);
        return;
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".qve"));
    if (QFileInfo::exists(path)
        && !AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path)))
        return;
    if (!m_pFilters || !m_pFilters->ExportToFile(path)) {
        AskMessage(QStringLiteral("failed to save %1").arg(path), MB_OK | MB_ICONERROR);
        return;
    }
    m_strSaved = path;
    EndDialog(IDOK);
}
