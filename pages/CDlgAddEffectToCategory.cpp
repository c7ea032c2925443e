/*
 * Asks for a name and a tag and has the filter list export itself to a file in the tag's folder.
 * The existing subfolders of the effect folder are offered as tags, and typing a new one creates
 * its folder on OK. Both texts pass through PlainFileName before a path is built, so neither can
 * lead out of the effect folder.
 */
#include "pages/CDlgAddEffectToCategory.h"

#include "filters/CFilters.h"
#include "pages/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"
#include "settings/DataFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

QString PlainFileName(const QString& text)
{
    QString name = text.trimmed();
    for (QChar& c : name)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control)
            c = '_';
    // A name of dots only would mean the folder itself or its parent: ".." becomes "_..". An empty
    // text stays empty, which lets OnOK refuse it.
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
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Add Effect to Category"));
    const QDir folder(GetDataFolder(pages_ids::IDS_EFFECT_SHEET));
    const QStringList tags = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    kit::Build(this, {
        kit::Label("Name:"),
        kit::Edit(IDC_CATEGORY_NAME, "Name").Beside(),
        kit::Label("Tag:"),
        kit::Combo(IDC_CATEGORY_TAG, tags, "Tag").Beside().Setup([](QComboBox* combo) {
            combo->setEditable(true);
            // The first existing tag is preselected; with no tag folders yet, -1 leaves nothing
            // selected and the user types one.
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        }),
        kit::Label("Usage Description:"),
        kit::Edit(IDC_CATEGORY_USAGE).Beside().Setup([](QLineEdit* usage) {
            usage->setReadOnly(true);
            usage->setText(LoadStringText(IDS_SAVE_EFFECT_USAGE));
        }),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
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
    // mkpath also succeeds when the folder is already there, so an existing tag passes. Name
    // "Blur" with tag "My/Set" gives the file "Blur.qve" in "My_Set".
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
    // Set only after the export succeeded, so SavedPath() stays empty through each refusal above.
    m_strSaved = path;
    EndDialog(IDOK);
}
