#pragma once
// The editor the list opens over a cell or a heading. Enter keeps the text, Escape cancels; both
// hand the focus back to the list, and losing the focus ends the editing with the text (or
// nothing, when cancelled). While typing, the editor widens to fit its text, up to the list's
// right edge. It deletes itself when it ends.

#include <QLineEdit>

class CUIODListCtrl;

class CInPlaceEdit : public QLineEdit
{
public:
    // Row -1 edits the heading of the column.
    CInPlaceEdit(CUIODListCtrl* list, int row, int column, const QString& text, QWidget* parent);

    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    bool IsCancelled() const { return m_bCancelled; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Widen();
    void End();

    CUIODListCtrl* m_pList;
    int m_nRow;
    int m_nColumn;
    QString m_strInitText;
    bool m_bCancelled = false;
    bool m_bEnded = false;
};
