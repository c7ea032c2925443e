#pragma once
// Format runs of a document: what a reader and a writer must agree on.

#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

#include <vector>

namespace rtftest {

struct Run
{
    int block = 0;
    QString text;
    QTextCharFormat format;
    bool operator==(const Run& o) const
    {
        return block == o.block && text == o.text && format == o.format;
    }
};

struct Para
{
    QString text;
    QTextBlockFormat format; // list membership left out: the list is compared by its format
    int listStyle = 0;
    int listIndent = 0;
    int listIndex = -1; // which of the document's lists, in order of appearance
    bool operator==(const Para& o) const
    {
        return text == o.text && format == o.format && listStyle == o.listStyle
               && listIndent == o.listIndent && listIndex == o.listIndex;
    }
};

inline std::vector<Run> Runs(const QTextDocument& doc)
{
    std::vector<Run> runs;
    int index = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++index)
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextCharFormat f = it.fragment().charFormat();
            f.clearProperty(QTextFormat::ObjectIndex);
            if (f.isImageFormat()) // picture names are unique per read
                f.clearProperty(QTextFormat::ImageName);
            runs.push_back({index, it.fragment().text(), f});
        }
    return runs;
}

inline std::vector<Para> Paras(const QTextDocument& doc)
{
    std::vector<Para> paras;
    std::vector<const QTextList*> lists;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Para p;
        p.text = b.text();
        p.format = b.blockFormat();
        p.format.clearProperty(QTextFormat::ObjectIndex);
        if (const QTextList* list = b.textList()) {
            p.listStyle = list->format().style();
            p.listIndent = list->format().indent();
            auto it = std::find(lists.begin(), lists.end(), list);
            if (it == lists.end())
                it = lists.insert(lists.end(), list);
            p.listIndex = int(it - lists.begin());
        }
        paras.push_back(p);
    }
    return paras;
}

// A table cell's text, its paragraphs joined by paragraph separators.
inline QString CellText(const QTextTableCell& cell)
{
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// The one table directly inside a frame (the document's, or another table's cells); null when
// there is none or more than one.
inline const QTextTable* OnlyTable(const QTextFrame* frame)
{
    const QList<QTextFrame*> children = frame->childFrames();
    return children.size() == 1 ? qobject_cast<const QTextTable*>(children.first()) : nullptr;
}

} // namespace rtftest
