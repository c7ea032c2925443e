#pragma once
// The data object behind every row of the owner-draw list and every item of the tree: per-column
// text and background colours, fonts and cell drawers, and one pointer of the owner's choosing.
// A column outside the table it addresses is refused and changes nothing.

#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

#include <QFont>
#include <QString>

#include <list>
#include <memory>
#include <vector>

class QPainter;

// What a refused colour call answers.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// The system colours rows start with.
COLORREF RowWindowColor();
COLORREF RowWindowTextColor();

// Paints one cell in custom drawing; the row owns it.
class CCellDrawer : public CObject
{
public:
    virtual void Draw(QPainter& painter, int left, int top, int right, int bottom,
                      bool selected) = 0;
    int m_nValue = 0;
};

class CUIListCtrlData : public CObject
{
public:
    explicit CUIListCtrlData(int columns);
    ~CUIListCtrlData() override;

    // Text colours, fonts and drawers get max(count, 50) slots, background colours count.
    void SetColumnCount(int count);
    int GetColumnCount() const { return int(m_bkColors.size()); }

    // Column -1: every entry. The colour set, the table size for -1, CLR_INVALID when refused.
    COLORREF SetTextColor(COLORREF color, int column);
    COLORREF SetBkColor(COLORREF color, int column);
    COLORREF GetTextColor(int column) const;
    COLORREF GetBkColor(int column) const;

    bool HasFont(int column) const;
    const QFont* GetFont(int column) const;
    // False when refused.
    bool SetFont(const QFont* font, int column);
    bool SetFontIndirect(int column, const QFont& font);

    // The drawer becomes the row's; false (and the drawer deleted) when refused.
    bool SetCellDrawer(int column, std::unique_ptr<CCellDrawer> drawer);
    CCellDrawer* GetCellDrawer(int column) const;

    CObject* GetExtData() const { return m_pExtData; }
    void SetExtData(CObject* data, bool owned)
    {
        m_pExtData = data;
        m_bExtDataOwned = owned;
    }
    bool IsExtDataOwned() const { return m_bExtDataOwned; }
    bool IsMarkedForDeletion() const { return m_bDeleted; }
    void SetMarkedForDeletion(bool marked) { m_bDeleted = marked; }

private:
    std::vector<COLORREF> m_bkColors;
    std::vector<COLORREF> m_textColors;
    std::vector<std::unique_ptr<QFont>> m_fonts;
    CObject* m_pExtData = nullptr;
    std::vector<std::unique_ptr<CCellDrawer>> m_drawers;
    bool m_bExtDataOwned = false;
    bool m_bDeleted = false;
};

// A row that keeps its own column texts and a description line.
class CUIStrListCtrlData : public CUIListCtrlData
{
public:
    explicit CUIStrListCtrlData(int columns);
    QString GetText(int column) const;
    // 1 when the cell had text before, 0 when it was empty or the column is refused.
    int SetText(int column, const QString& text);
    const QString& GetDescription() const { return m_description; }
    void SetDescription(const QString& text) { m_description = text; }

private:
    std::vector<QString> m_texts;
    QString m_description;
};

// Owns its rows; a row's extra data goes with it when the row says it owns it.
class CUIObjList
{
public:
    CUIObjList() = default;
    ~CUIObjList();
    CUIObjList(const CUIObjList&) = delete;
    CUIObjList& operator=(const CUIObjList&) = delete;

    void AddTail(std::unique_ptr<CUIListCtrlData> row) { m_rows.push_back(std::move(row)); }
    // Deletes one row (with its owned extra data); false when it is not in the list.
    bool Remove(CUIListCtrlData* row);
    void RemoveAll();
    int GetCount() const { return int(m_rows.size()); }

private:
    static void DeleteRow(std::unique_ptr<CUIListCtrlData>& row);
    std::list<std::unique_ptr<CUIListCtrlData>> m_rows;
};
