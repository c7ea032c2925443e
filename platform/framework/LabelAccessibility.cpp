/*
 * Gives labels an accessible object that also offers their text through the text interface.
 * InstallLabelAccessibility registers labelFactory with Qt, which then calls it when a label's
 * interface is first asked for. Name, character count and text ranges are all computed from
 * shownText at the moment of the call, so a changed label needs no update here. Qt caches
 * interfaces, so a label queried before the installation keeps the one it had.
 */
#include "platform/framework/LabelAccessibility.h"

#include "platform/framework/DialogKit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocumentFragment>

namespace {

// The text as the label shows it: without markup, and without the mnemonic's '&' of a label
// that has a buddy ("&&" shows one '&').
QString shownText(const QLabel* label)
{
    QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich)
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    // Without a buddy QLabel draws '&' literally, so the text must stay as it is.
    return label->buddy() ? kit::PlainCaption(text) : text;
}

class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit LabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QLabel* label() const { return static_cast<QLabel*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // With two base classes the pointer must be converted to the text base before it becomes
        // void*, or the caller would use the wrong part of the object.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::Role role() const override
    {
        const bool picture = !label()->pixmap().isNull() || label()->movie();
        // A label with both picture and text stays static text, so its words are still read as
        // text.
        return picture && label()->text().isEmpty() ? QAccessible::Graphic : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            // A name set on the widget wins over the shown text, but only here; the text interface
            // keeps returning the shown text.
            return name.isEmpty() ? shownText(label()) : name;
        }
        return QAccessibleWidget::text(t);
    }

    // The field the label names, as the built-in description tells it.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto rels = QAccessibleWidget::relations(match);
        if (match & QAccessible::Labelled)
            if (QWidget* buddy = label()->buddy())
                if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(buddy))
                    rels.append({iface, QAccessible::Labelled});
        return rels;
    }

    // The text interface: the shown text, read only, nothing selected.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = shownText(label());
        // A negative or too large end means the end of the text. It is settled first because it is
        // the upper bound for the start: for "Name:", offsets -3 and 99 become 0 and 5.
        if (endOffset < 0 || endOffset > shown.size())
            endOffset = int(shown.size());
        startOffset = qBound(0, startOffset, endOffset);
        return shown.mid(startOffset, endOffset - startOffset);
    }
    // Must count the same string that text() slices: "&Name:" with a buddy has 5 characters, not
    // 6.
    int characterCount() const override { return int(shownText(label()).size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }
};

// Qt tries the object's own class name and then its base classes, so a QLabel subclass gets here
// too unless something answered for it earlier. Null lets Qt go on looking. Qt owns the returned
// interface.
QAccessibleInterface* labelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QLabel"))
        if (auto* label = qobject_cast<QLabel*>(object))
            return new LabelAccessible(label);
    return nullptr;
}

} // namespace

void InstallLabelAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(labelFactory);
}
