/*
 * Edits one cell or heading in place and hands the result to the list exactly once. Enter, Escape
 * and loss of focus all lead to End, which reports the text, or null after a cancel.
 */
#include "listwidgets/CInPlaceEdit.h"

#include "listwidgets/CUIODListCtrl.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

CInPlaceEdit::CInPlaceEdit(CUIODListCtrl* list, int row, int column, const QString& text,
                           QWidget* parent)
    : QLineEdit(parent), m_pList(list), m_nRow(row), m_nColumn(column), m_strInitText(text)
{
    setFont(parent->font());
    setText(text);
    selectAll();
    connect(this, &QLineEdit::textEdited, this, [this] { Widen(); });
}

bool CInPlaceEdit::event(QEvent* event)
{
    // Enter, Delete, Escape and any key with Ctrl belong to the editor, not to the frame's
    // shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key here as a normal key press instead of
        // running a shortcut.
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Escape:
            event->accept();
            return true;
        default:
            if (key->modifiers() & Qt::ControlModifier) {
                event->accept();
                return true;
            }
        }
    }
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Set before the focus moves: setFocus can run focusOutEvent, and with it End, at once.
        m_bCancelled = true;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QWidget* view = m_pList ? m_pList->GetActiveView() : parentWidget())
            view->setFocus();
        End();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    End();
}

void CInPlaceEdit::Widen()
{
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    // The frame and the line edit's own text margins (2 pixels a side) come on top of the text.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int wanted = fontMetrics().horizontalAdvance(text()) + 5 + 2 * frame + 4;
    if (wanted <= width())
        return;
    // Stops at the owner's right edge: with right at 199 and x at 50, room is 150.
    const int room = owner->contentsRect().right() - x() + 1;
    resize(std::min(wanted, room), height());
}

void CInPlaceEdit::End()
{
    if (m_bEnded)
        return;
    // Set before hide, which can take the focus away and call End again.
    m_bEnded = true;
    const QString typed = text();
    hide();
    if (m_pList)
        m_pList->EndLabelEdit(m_nRow, m_nColumn, m_bCancelled ? nullptr : &typed);
    // Deferred, because End runs inside this widget's own event handlers.
    deleteLater();
}
