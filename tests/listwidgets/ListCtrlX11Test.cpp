// The owner-draw list on a real X server: what each view shows, the row colours in real pixels,
// rows asked for only while on screen, the cell editor, and keys taken before the frame's
// shortcuts.

#include "shellitems/ListRowData.h"
#include "listwidgets/CInPlaceEdit.h"
#include "listwidgets/CUIODListCtrl.h"
#include "tests/common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPainter>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <set>

using namespace explorerui;
using testsupport::ArtifactPath;

namespace {

// A window holding one list, shown and active, as a frame would hold it.
struct Frame
{
    Frame()
    {
        window.resize(520, 360);
        window.show();
        window.activateWindow();
        // Key events and QApplication::focusWidget() need an active window, so every test waits
        // here before it touches the list. EXPECT is used because gtest's ASSERT macros cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // setCentralWidget gives the window ownership of the list's widget. Each test declares its
    // Frame before its list, so the list is destroyed first.
    void Hold(CUIODListCtrl& list)
    {
        window.setCentralWidget(list.GetWidget());
        QApplication::processEvents();
    }
    QMainWindow window;
};

// Records both ends of an edit: each call that closes the editor goes into ends, while only names
// that get as far as RenameItem go into renamed.
class RenamingList : public CUIODListCtrl
{
public:
    bool RenameItem(int row, int column, const QString& text) override
    {
        renamed.push_back(text);
        return true;
    }
    BOOL OnEndLabelEdit(int row, int column, const QString* text) override
    {
        // A null pointer means the edit was cancelled, which differs from an empty text, so the
        // optional keeps the two apart.
        ends.push_back(text ? std::optional<QString>(*text) : std::nullopt);
        return CUIODListCtrl::OnEndLabelEdit(row, column, text);
    }
    QStringList renamed;
    std::vector<std::optional<QString>> ends;
};

// A plain square picture with a dark border, at both icon sizes.
QIcon Square(const QColor& colour)
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap picture(size, size);
        picture.fill(colour);
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        // QPainter outlines a rectangle one pixel beyond its width and height, so size - 1 keeps
        // the border inside: for 16 it runs from 0 to 15.
        painter.drawRect(0, 0, size - 1, size - 1);
        // Painting must end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

// Rows 0, 4, 8 and so on get the folder icon. Names are padded to two digits, so row 1 is "picture
// 01.png". Column 2 is filled even for callers that define only two columns.
void Fill(CUIODListCtrl& list, int rows)
{
    const int folder = list.AddIcon(Square(QColor(240, 200, 60)));
    const int file = list.AddIcon(Square(QColor(70, 130, 220)));
    for (int i = 0; i < rows; ++i) {
        const int row = list.AddTextItem(i % 4 == 0 ? folder : file);
        list.SetCellText(row, 0, QString("picture %1.png").arg(i, 2, 10, QChar('0')), 0);
        // Row 2 gets 1000 * 3 + 17 = 3017, which the editor test reads back as "3,017".
        list.SetCellText(row, 1, QString::number(1000 * (i + 1) + 17), 3);
        list.SetCellText(row, 2, QString::number(i * 37), 4);
    }
}

} // namespace

TEST(ListCtrlX11, EachViewShowsTheRowsAndARowsColourIsPainted)
{
    Frame frame;
    CUIODListCtrl list;
    list.Create(LVS_REPORT, nullptr);
    frame.Hold(list);
    list.InitColumns("Name|Size|Length");
    list.SetColumnWidth(0, 160);
    Fill(list, 24);
    // Colours are BGR: this is a light violet.
    const COLORREF violet = 0xE5DDE9;
    list.GetItemData(2)->SetBkColor(violet, -1);
    list.SetItemState(5, LVIS_CUT);
    // The coloured, cut and selected rows are three different ones, so the selection's highlight
    // cannot cover the colour sampled in row 2.
    list.SetCurSel(1);
    list.GetDetailsView()->setFocus();
    QApplication::processEvents();

    QImage details = list.GetWidget()->grab().toImage();
    details.save(ArtifactPath("ListCtrl-details.png"));
    const QRect cell = list.GetDetailsView()->visualRect(list.GetDetailsView()->model()->index(2, 1));
    // visualRect is in viewport coordinates but the grab covers the whole list widget, header
    // included, so the point has to be mapped before the pixel is read.
    const QPoint inCell = list.GetDetailsView()->viewport()->mapTo(list.GetWidget(), cell.topLeft() + QPoint(3, cell.height() / 2));
    // The low byte of the BGR value is red: 0xE5DDE9 gives red E9, green DD and blue E5.
    EXPECT_EQ(details.pixelColor(inCell), QColor(0xE9, 0xDD, 0xE5));

    struct View
    {
        DWORD type;
        const char* file;
    };
    for (const View& view : {View{LVS_ICON, "ListCtrl-icons.png"}, View{LVS_SMALLICON, "ListCtrl-small-icons.png"},
                             View{LVS_LIST, "ListCtrl-list.png"}}) {
        EXPECT_TRUE(list.SetViewType(view.type));
        QApplication::processEvents();
        // The three icon types share one view, which is a different widget from the details view.
        EXPECT_EQ(list.GetActiveView(), list.GetIconView());
        EXPECT_TRUE(list.GetIconView()->isVisible());
        // The selection is one for both views.
        EXPECT_TRUE(list.GetIconView()->selectionModel()->isRowSelected(1, {}));
        list.GetWidget()->grab().save(ArtifactPath(view.file));
    }
    // The loop ended in LVS_LIST, so asking for it again changes nothing and returns false.
    EXPECT_FALSE(list.SetViewType(LVS_LIST));
}

TEST(ListCtrlX11, AnEmptyListPaintsItsTextBelowTheHeader)
{
    Frame frame;
    CUIODListCtrl list;
    list.Create(LVS_REPORT, nullptr);
    frame.Hold(list);
    list.InitColumns("Name|Size");
    list.SetEmptyListText("Cannot open /nowhere: No such file or directory");
    QApplication::processEvents();
    const QImage shot = list.GetDetailsView()->viewport()->grab().toImage();
    shot.save(ArtifactPath("ListCtrl-empty.png"));
    // Some text-coloured pixels within the first lines below the header, none in the top 10.
    int dark = 0, darkAbove = 0;
    // The header is not part of the viewport, so y = 0 is the first line of pixels below it.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y).lightness() < 100)
                ++(y < 10 ? darkAbove : dark);
    EXPECT_GT(dark, 20);
    EXPECT_EQ(darkAbove, 0);
}

namespace {

// Rows without texts of their own: the list asks for each shown cell.
class AskedList : public CUIODListCtrl
{
public:
    std::optional<QString> OnGetDispInfo(int row, int column) override
    {
        asked.insert(row);
        return QString("row %1 cell %2").arg(row).arg(column);
    }
    // Being ordered, the set gives the lowest asked row at begin() and the highest at rbegin().
    std::set<int> asked;
};

} // namespace

TEST(ListCtrlX11, TenThousandRowsAreAskedForOnlyWhileOnScreen)
{
    Frame frame;
    AskedList list;
    list.Create(LVS_REPORT, nullptr);
    frame.Hold(list);
    list.InitColumns("Name|Size");
    for (int i = 0; i < 10000; ++i)
        list.AddItem(nullptr);
    QApplication::processEvents();
    // repaint() paints before it returns, so the rows needed for the screen have been asked for by
    // the next line.
    list.GetWidget()->repaint();
    ASSERT_EQ(list.GetItemCount(), 10000);
    ASSERT_FALSE(list.asked.empty());
    EXPECT_LT(list.asked.size(), 100u);
    // The size check limits how many rows were asked for; this one shows that they lie at the top
    // of the list.
    EXPECT_LT(*list.asked.rbegin(), 100);

    list.asked.clear();
    list.GetDetailsView()->scrollToBottom();
    list.GetWidget()->repaint();
    ASSERT_FALSE(list.asked.empty());
    // Even the lowest row asked for is near the end, so scrolling did not ask for the rows in
    // between.
    EXPECT_GT(*list.asked.begin(), 9900);
    EXPECT_EQ(list.GetItemText(9999, 1), "row 9999 cell 1");
}

TEST(ListCtrlX11, TheCellEditorKeepsEnterDropsEscapeAndWidensUpToTheEdge)
{
    Frame frame;
    RenamingList list;
    list.Create(LVS_REPORT | LVS_EDITLABELS, nullptr);
    frame.Hold(list);
    list.InitColumns("Name|Size");
    Fill(list, 3);
    list.SetCurSel(1);
    list.GetDetailsView()->setFocus();

    // F2 edits the first selected row's name.
    QTest::keyClick(list.GetDetailsView(), Qt::Key_F2);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "picture 01.png");
    // The whole name starts out selected, so the typed text replaces it instead of being added to
    // it.
    EXPECT_EQ(editor->selectedText(), "picture 01.png");
    QTest::keyClicks(editor, "b.png");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(list.GetItemText(1, 0), "b.png");
    ASSERT_EQ(list.ends.size(), 1u);
    EXPECT_EQ(list.ends[0], QString("b.png"));
    EXPECT_EQ(QApplication::focusWidget(), list.GetDetailsView());

    // Escape reports no text and leaves the cell alone.
    CInPlaceEdit* cell = list.EditSubLabel(2, 1);
    ASSERT_NE(cell, nullptr);
    QApplication::processEvents();
    auto* sizeEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(sizeEditor, nullptr);
    const int narrow = sizeEditor->width();
    QTest::keyClicks(sizeEditor, "123456789012345678901234567890");
    const int wider = sizeEditor->width();
    EXPECT_GT(wider, narrow);
    const QRect area = list.GetDetailsView()->viewport()->rect();
    // geometry() is relative to the editor's parent, so it can be compared with the viewport's
    // rectangle only while the editor is the viewport's child.
    EXPECT_LE(sizeEditor->geometry().right(), area.right());
    sizeEditor->grab().save(ArtifactPath("ListCtrl-editor.png"));
    // Another 80 characters need more room than the viewport has, so the editor must now stop
    // exactly at its right edge.
    QTest::keyClicks(sizeEditor, QString(80, 'x'));
    EXPECT_EQ(sizeEditor->geometry().right(), area.right());
    QTest::keyClick(sizeEditor, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(list.ends.size(), 2u);
    EXPECT_FALSE(list.ends[1].has_value());
    EXPECT_EQ(list.GetItemText(2, 1), "3,017");
    // The cancelled edit reached OnEndLabelEdit but not RenameItem.
    EXPECT_EQ(list.renamed, QStringList({"b.png"}));

    // Without the edit-labels style nothing opens.
    list.ModifyStyle(LVS_EDITLABELS, 0);
    EXPECT_EQ(list.EditSubLabel(1, 0), nullptr);
}

TEST(ListCtrlX11, TheListsKeysComeBeforeTheFramesShortcuts)
{
    Frame frame;
    int frameDeletes = 0;
    QAction* remove = frame.window.addAction("Delete");
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    QObject::connect(remove, &QAction::triggered, [&] { ++frameDeletes; });

    class Counting : public CUIODListCtrl
    {
    public:
        bool CanDeleteItem(int) override { return true; }
        void Refresh() override { ++refreshes; }
        void ShowItemProperties(int row) override { properties.push_back(row); }
        int refreshes = 0;
        std::vector<int> properties;
    } list;
    list.Create(LVS_REPORT, nullptr);
    frame.Hold(list);
    list.InitColumns("Name|Size");
    Fill(list, 4);
    list.SetCurSel(2);
    list.GetDetailsView()->setFocus();
    QApplication::processEvents();
    // Sent to the window handle, a key takes Qt's usual route: the focused widget may claim it
    // first, and only an unclaimed key is tried as a shortcut. That is why the details view needs
    // the focus.
    QTest::keyClick(frame.window.windowHandle(), Qt::Key_Delete);
    QTest::keyClick(frame.window.windowHandle(), Qt::Key_F5);
    list.SetCurSel(0);
    QTest::keyClick(frame.window.windowHandle(), Qt::Key_Return, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(frameDeletes, 0);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.refreshes, 1);
    // Deleting row 2 of four moves the old row 3 into its place, selected. SetCurSel(0) adds to
    // that selection rather than replacing it, so Alt+Enter reports rows 0 and 2.
    EXPECT_EQ(list.properties, std::vector<int>({0, 2}));
}
