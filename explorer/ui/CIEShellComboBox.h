#pragma once
// The explorer's address box: its edit shows the folder selected in the folder tree; its
// drop-down shows the way from the desktop down to that folder, indented by depth, or (in the
// explorer's view) the visited folders. Typing offers the sub-folders of the folder typed so
// far. Enter, or choosing a row, sends the address to the target window as 0x83ED (lParam the
// text) once.

#include "platform/framework/CWnd.h"

#include <QString>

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
    QComboBox* GetCombo() const { return m_pCombo; }

    void SetTarget(CWnd* target) { m_pTarget = target; }
    void SetHistory(CHistroyOfExplorer* history) { m_pHistory = history; }
    // 0: the shell hierarchy drop-down; 1: the history.
    void SetDropDownMode(int mode) { m_nMode = mode; }

    // The folder the edit shows.
    void SetCurrentFolder(const QString& path);
    const QString& GetCurrentFolder() const { return m_strCurrent; }
    // Fills the drop-down as its mode says (done before it opens).
    void FillDropDown();
    // Sends the text to the target (0x83ED, wParam 0).
    void OpenCurrent(const QString& text);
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
    CHistroyOfExplorer* m_pHistory = nullptr;
    QString m_strCurrent;
    int m_nMode = 0;
};
