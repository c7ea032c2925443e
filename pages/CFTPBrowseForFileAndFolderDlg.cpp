/*
 * Shows the server's folders as a tree that is filled one level at a time, when a folder is first
 * expanded. The first showing expands the root, itemExpanded leads to ListChildren, and that asks
 * the client for the subfolders. The path field follows the tree's current item and is what
 * GetSelectedPath returns. The client session is shared with the caller and takes one command at a
 * time, which m_bListing guards.
 */
#include "pages/CFTPBrowseForFileAndFolderDlg.h"

#include "outputs/CFTPClient.h"
#include "platform/base/Ask.h"
#include "platform/framework/DialogKit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// An item without this data reads as false, which means its folders have not been listed yet.
constexpr int kListedRole = Qt::UserRole + 1;
}

// Gives one leading slash, none at the end and no empty parts: "pub//a/" becomes "/pub/a", and
// both an empty string and "/" become "/".
QString NormalRemoteFolder(const QString& folder)
{
    const QStringList parts = folder.split('/', Qt::SkipEmptyParts);
    return QStringLiteral("/") + parts.join('/');
}

CFTPBrowseForFileAndFolderDlg::CFTPBrowseForFileAndFolderDlg(CFTPClient& client,
                                                             const QString& startFolder,
                                                             QWidget* parent)
    : QDialog(parent), m_client(client)
{
    setWindowTitle(QStringLiteral("Browse for Folder"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Select a folder on the server:"), this));
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setAccessibleName(QStringLiteral("Folders"));
    column->addWidget(m_pTree, 1);
    m_pPath = new QLineEdit(NormalRemoteFolder(startFolder), this);
    m_pPath->setReadOnly(true);
    m_pPath->setAccessibleName(QStringLiteral("Folder"));
    column->addWidget(m_pPath);
    column->addWidget(kit::StandardButtons(kit::Ok | kit::Cancel, [this](int id) {
        if (id == IDOK)
            accept();
        else
            reject();
    }, this));

    auto* root = new QTreeWidgetItem(m_pTree, {QStringLiteral("/")});
    // The indicator is forced on because the item has no children yet; without it the user could
    // not expand the folder and so start its listing.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    connect(m_pTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!item->data(0, kListedRole).toBool())
            ListChildren(item);
    });
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) {
                if (item)
                    m_pPath->setText(PathOf(item));
            });
    resize(360, 420);
}

void CFTPBrowseForFileAndFolderDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_bShown)
        return;
    m_bShown = true;
    // The top folder is listed once the dialog is up, so the progress window has a window to
    // stand in front of.
    QTimer::singleShot(0, this, [this] { m_pTree->topLevelItem(0)->setExpanded(true); });
}

// Climbs to the root and leaves out the root's own text, which is already "/". The item "a" under
// "pub" gives "/pub/a", and the root gives "/".
QString CFTPBrowseForFileAndFolderDlg::PathOf(const QTreeWidgetItem* item)
{
    QStringList parts;
    for (; item && item->parent(); item = item->parent())
        parts.prepend(item->text(0));
    return QStringLiteral("/") + parts.join('/');
}

QString CFTPBrowseForFileAndFolderDlg::GetSelectedPath() const
{
    return m_pPath->text();
}

void CFTPBrowseForFileAndFolderDlg::ListChildren(QTreeWidgetItem* item)
{
    // An expansion that arrives during a listing is undone, and the item stays unlisted, so it can
    // be expanded again later.
    if (m_bListing) {
        item->setExpanded(false);
        return;
    }
    // One command at a time on the session: the tree waits while the server answers.
    m_bListing = true;
    m_pTree->setEnabled(false);
    QStringList folders;
    const bool listed = m_client.ListFolders(PathOf(item), folders);
    m_bListing = false;
    if (!isVisible())
        return; // closed while the server answered
    m_pTree->setEnabled(true);
    if (!listed) {
        // The item is collapsed and not marked as listed, so expanding it again repeats the
        // request. A failure without an error text is passed over silently.
        item->setExpanded(false);
        if (!m_client.LastError().isEmpty())
            AskMessage(QStringLiteral("The folders of %1 could not be listed.\n\n%2")
                           .arg(PathOf(item), m_client.LastError()),
                       MB_OK | MB_ICONERROR);
        return;
    }
    item->setData(0, kListedRole, true);
    folders.sort(Qt::CaseInsensitive);
    for (const QString& name : folders) {
        auto* child = new QTreeWidgetItem(item, {name});
        child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // With the children known, a folder without subfolders loses its indicator.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Cancel, Escape and closing the window come through here. The client is told to abort before the
// dialog closes, as ListChildren may still be waiting for the server.
void CFTPBrowseForFileAndFolderDlg::reject()
{
    m_client.Abort();
    QDialog::reject();
}
