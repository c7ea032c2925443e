#pragma once
// Choosing a folder on an FTP server: the server's folders as a tree, each folder listed when it
// is first opened, through a client that is already logged on. A listing that fails says why and
// can be tried again; closing the dialog while a listing runs ends that listing.

#include <QDialog>

class CFTPClient;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CFTPBrowseForFileAndFolderDlg : public QDialog
{
public:
    // startFolder is shown as the choice until the user picks another folder.
    CFTPBrowseForFileAndFolderDlg(CFTPClient& client, const QString& startFolder,
                                  QWidget* parent = nullptr);

    // The chosen folder as an absolute path ("/incoming/a").
    QString GetSelectedPath() const;
    QTreeWidget* GetTree() const { return m_pTree; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ListChildren(QTreeWidgetItem* item);
    static QString PathOf(const QTreeWidgetItem* item);

    CFTPClient& m_client;
    QTreeWidget* m_pTree;
    QLineEdit* m_pPath;
    bool m_bListing = false;
    bool m_bShown = false;
};

// "//incoming/" as "/incoming": one "/" in front, none doubled or trailing.
QString NormalRemoteFolder(const QString& folder);
