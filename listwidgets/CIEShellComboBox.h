#pragma once
// The explorer's address box: its edit shows the folder selected in the folder tree; its
// drop-down shows the way from the desktop down to that folder, indented by depth, or (in the
// explorer's view) the visited folders, and while the tree's Web item is chosen the web addresses
// typed before. Typing offers the sub-folders of the folder typed so far. Enter, or choosing a
// row, sends the address to the target window as 0x83ED (lParam the text) once; wParam is 1 while
// the drop-down holds the typed addresses (the address is then for the web view only).

#include "platform/framework/CWnd.h"

#include <QString>

#include <functional>

class CHistroyOfExplorer;
class QComboBox;
class QCompleter;
class QStringListModel;

class CIEShellComboBox : public CWnd
{
public:
    // Rows carry their depth in this role; the delegate indents by it.
    static constexpr int kIndentRole = Qt::UserRole + 1;
    static constexpr int kPathRole = Qt::UserRole + 2;
    static constexpr int kIndentPixels = 10;

    CIEShellComboBox();
    ~CIEShellComboBox() override;

    BOOL Create(QWidget* parent, CWnd* parentWnd, UINT nID);
    // A combo that belongs to its widget (a tool bar's) and goes with it; the combo widget.
    static QComboBox* CreateOwnedByWidget(QWidget* parent);
    static CIEShellComboBox* FromCombo(QComboBox* combo);
    QComboBox* GetCombo() const { return m_pCombo; }

    void SetTarget(CWnd* target) { m_pTarget = target; }
    // With no target window, what is opened goes here.
    void SetOpenHandler(std::function<void(const QString&)> handler) { m_open = std::move(handler); }
    void SetHistory(CHistroyOfExplorer* history) { m_pHistory = history; }
    // 0: the shell hierarchy drop-down; 1: the history.
    void SetDropDownMode(int mode) { m_nMode = mode; }

    // The folder the edit shows.
    void SetCurrentFolder(const QString& path);
    const QString& GetCurrentFolder() const { return m_strCurrent; }
    // Fills the drop-down as its mode says (done before it opens).
    void FillDropDown();
    // Sends the text to the target (0x83ED, wParam the internet flag).
    void OpenCurrent(const QString& text);
    // Whether the drop-down holds the typed web addresses (until a folder is chosen).
    bool IsInternetShown() const { return m_bInternet; }

    // The typed web addresses ("TypedURLs", newest first, at most 25). Only http, https and file
    // addresses are kept; one typed again moves to the front.
    static QStringList TypedAddresses();
    static void AddTypedAddress(const QString& address);
    // The completion entries for a typed text: the sub-folders of its folder part, which must
    // exist, as paths ending with "/"; nothing for a text under 3 characters.
    static QStringList CompletionsFor(const QString& text);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void updateCompletion(const QString& text);

    QComboBox* m_pCombo = nullptr;
    QCompleter* m_pCompleter = nullptr;
    QStringListModel* m_pCompletions = nullptr;
    QString m_strCompletionFolder;
    CWnd* m_pTarget = nullptr;
    std::function<void(const QString&)> m_open;
    CHistroyOfExplorer* m_pHistory = nullptr;
    QString m_strCurrent;
    int m_nMode = 0;
    // The tree's Web item is chosen; the drop-down holds the typed addresses.
    bool m_bWebCurrent = false;
    bool m_bInternet = false;
};
