#include "platform/rtfcodec/RtfReaderState.h"

#include <QTextTable>

namespace rtf::reader {

// Tables: a paragraph's \intbl and \itap say how deep in tables it stands; \cell and \nestcell
// end a cell, \row and \nestrow a row. The tables open at the cursor follow the paragraphs: one
// is opened where a paragraph stands deeper, closed where it stands shallower, and the text
// goes to the next cell or row once the current one has ended. Footnotes hold no tables.
void Reader::enterTables(int level, bool intoCell)
{
    if (m_out != &m_body)
        return;
    level = Clamp(level, 0, MaxTableDepth);
    std::vector<OpenTable>& tables = m_out->tables;
    if (int(tables.size()) == level
        && (tables.empty() || !intoCell || (!tables.back().cellDone && !tables.back().rowDone)))
        return;
    flushRun();
    while (int(tables.size()) > level)
        closeTable();
    while (int(tables.size()) < level) {
        if (!tables.empty())
            placeInCell(tables.back());
        openTable();
    }
    if (intoCell && !tables.empty())
        placeInCell(tables.back());
}

void Reader::openTable()
{
    QTextTable* table = cursor().insertTable(1, 1);
    m_out->tables.push_back({table});
    m_out->blockPending = false;
    m_out->blockHasContent = false;
}

void Reader::closeTable()
{
    QTextTable* table = m_out->tables.back().table;
    m_out->tables.pop_back();
    // The block after a table takes what follows it.
    cursor() = table->lastCursorPosition();
    cursor().movePosition(QTextCursor::NextBlock);
    m_out->blockPending = false;
    m_out->blockHasContent = false;
}

void Reader::placeInCell(OpenTable& t)
{
    if (t.rowDone) {
        t.table->appendRows(1);
        ++t.row;
        t.col = 0;
    } else if (t.cellDone && t.col + 1 < MaxTableColumns) {
        ++t.col;
        if (t.col >= t.table->columns()) {
            // Qt copies the last column's width into a new column through a reference into the
            // list it is growing, which reads freed memory; the widths are grown here instead.
            QTextTableFormat format = t.table->format();
            QList<QTextLength> widths = format.columnWidthConstraints();
            if (!widths.isEmpty()) {
                format.clearColumnWidthConstraints();
                t.table->setFormat(format);
            }
            t.table->appendColumns(1);
            if (!widths.isEmpty()) {
                const QTextLength last = widths.constLast();
                widths.append(last);
                format = t.table->format();
                format.setColumnWidthConstraints(widths);
                t.table->setFormat(format);
            }
        }
    } else if (t.cellDone) {
        // Beyond the widest row the text joins the last cell, as a paragraph of its own.
        t.cellDone = false;
        m_out->blockPending = true;
        return;
    } else {
        return;
    }
    t.cellDone = t.rowDone = false;
    cursor() = t.table->cellAt(t.row, t.col).firstCursorPosition();
    m_out->blockPending = false;
    m_out->blockHasContent = false;
}

void Reader::endCell(int level)
{
    flushBytes();
    enterTables(level);
    if (m_out->tables.empty())
        return;
    if (m_out->blockPending) {
        flushRun();
        cursor().insertBlock(QTextBlockFormat(), charFormat(top().chr));
    }
    applyParagraph();
    m_out->tables.back().cellDone = true;
    m_out->blockPending = false;
    m_out->blockHasContent = false;
}

void Reader::endRow(int level)
{
    if (m_out != &m_body)
        return;
    flushBytes();
    std::vector<OpenTable>& tables = m_out->tables;
    level = Clamp(level, 1, MaxTableDepth);
    if (int(tables.size()) < level)
        return;
    flushRun();
    while (int(tables.size()) > level)
        closeTable();
    if (level == 1)
        applyRow(tables.back());
    tables.back().rowDone = true;
    tables.back().cellDone = false;
}

// A row's definition: its cells' right edges and borders, the space inside its cells.
bool Reader::rowWord(const QByteArray& w, bool hasParam, int param)
{
    static const QHash<QByteArray, int> styles = {
        {"brdrs", QTextFrameFormat::BorderStyle_Solid},
        {"brdrth", QTextFrameFormat::BorderStyle_Solid},
        {"brdrsh", QTextFrameFormat::BorderStyle_Solid},
        {"brdrhair", QTextFrameFormat::BorderStyle_Solid},
        {"brdrdb", QTextFrameFormat::BorderStyle_Double},
        {"brdrdot", QTextFrameFormat::BorderStyle_Dotted},
        {"brdrdash", QTextFrameFormat::BorderStyle_Dashed},
        {"brdrdashsm", QTextFrameFormat::BorderStyle_Dashed},
        {"brdrnone", QTextFrameFormat::BorderStyle_None},
        {"brdrnil", QTextFrameFormat::BorderStyle_None},
    };
    if (top().dest == Dest::NestProps)
        return false; // nested rows keep Qt's own layout
    if (w == "trowd") {
        m_rowCells.clear();
        m_cellPending = CellDef();
        m_borderSide = -1;
        m_rowLeft = 0;
        m_rowGap = -1;
    } else if (w == "trleft") {
        m_rowLeft = Clamp(param, -MaxIndentTwips, MaxIndentTwips);
    } else if (w == "trgaph") {
        m_rowGap = Clamp(param, 0, MaxIndentTwips);
    } else if (w.startsWith("clbrdr")) {
        m_borderSide = -1;
        for (int side = 0; side < 4; ++side)
            if (w == CellSides[side].word) {
                m_borderSide = side;
                m_cellPending.borders[side] = CellBorder();
            }
    } else if (w == "brdrt" || w == "brdrl" || w == "brdrb" || w == "brdrr" || w == "box"
               || w.startsWith("trbrdr")) {
        m_borderSide = -1; // a paragraph's or the row's own border, not a cell's
    } else if (w == "brdrw" || w == "brdrcf" || styles.contains(w)) {
        if (m_borderSide >= 0) {
            CellBorder& b = m_cellPending.borders[m_borderSide];
            if (w == "brdrw")
                b.twips = Clamp(hasParam ? param : 0, 0, 255);
            else if (w == "brdrcf")
                b.color = Clamp(param, 0, 255);
            else
                b.style = styles.value(w);
        }
    } else if (w == "cellx") {
        m_cellPending.right = Clamp(param, -MaxIndentTwips, MaxIndentTwips);
        if (m_rowCells.size() < size_t(MaxTableColumns))
            m_rowCells.push_back(m_cellPending);
        m_cellPending = CellDef();
        m_borderSide = -1;
    } else {
        return false;
    }
    return true;
}

// A row that ends takes its definition: the cells their borders, and the first row the
// table's column widths. A table read from a file draws only the borders the file gives.
void Reader::applyRow(OpenTable& t)
{
    if (m_rowCells.empty())
        return;
    QTextTable* table = t.table;
    if (!t.formatted) {
        t.formatted = true;
        QTextTableFormat format = table->format();
        format.setBorder(0);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        if (m_rowGap >= 0)
            format.setCellPadding(TwipsToPixels(m_rowGap));
        // The row indent: the table stands that far in; Qt draws no table left of the margin.
        format.setLeftMargin(TwipsToPixels(std::max(m_rowLeft, 0)));
        if (m_rowLeft < 0)
            format.setProperty(RowLeftProperty, m_rowLeft);
        QList<QTextLength> widths;
        int left = m_rowLeft;
        for (const CellDef& cell : m_rowCells) {
            widths << QTextLength(QTextLength::FixedLength,
                                  TwipsToPixels(std::max(cell.right - left, 0)));
            left = std::max(left, cell.right);
        }
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
    const int columns = std::min(int(m_rowCells.size()), table->columns());
    for (int c = 0; c < columns; ++c) {
        QTextTableCell cell = table->cellAt(t.row, c);
        if (cell.row() != t.row || cell.column() != c)
            continue;
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        const CellBorder* b = m_rowCells[size_t(c)].borders;
        const auto color = [&](const CellBorder& border) {
            const size_t i = size_t(border.color);
            return border.color > 0 && i < m_colors.size() && m_colors[i].isValid()
                       ? QBrush(m_colors[i])
                       : QBrush(Qt::black);
        };
        // A border named without a width is the thinnest line: one pixel.
        const auto width = [](const CellBorder& border) {
            return border.style == QTextFrameFormat::BorderStyle_None ? 0.0
                   : border.twips <= 0 ? 1.0
                                       : std::max(1.0, TwipsToPixels(border.twips));
        };
        for (int side = 0; side < 4; ++side) {
            f.setProperty(CellSides[side].width, width(b[side]));
            f.setProperty(CellSides[side].style, b[side].style);
            f.setProperty(CellSides[side].brush, color(b[side]));
        }
        cell.setFormat(f);
    }
}

} // namespace rtf::reader
