#pragma once
// The property grid: named properties in groups, a value column and a description area.
// A property holds a typed value (text, Boolean, integer), may offer a list of values, be
// disabled, take a spin range, and be edited in place by a control it makes itself
// (CreateInPlaceEdit; a derived property may make its own, such as a slider). When an edit
// changes a value the grid calls OnPropertyChanged with the property. A group may show its
// items' values joined as its own value ("value list").

#include "platform/pack/PackTypes.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <memory>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class CBCGPPropList;

using VARTYPE = unsigned short;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_INT = 22;

// A value with its type, as the grid keeps it.
struct COleVariant
{
    COleVariant() = default;
    COleVariant(const QString& s) : vt(VT_BSTR), value(s) {}
    COleVariant(const char* s) : vt(VT_BSTR), value(QString::fromUtf8(s)) {}
    COleVariant(bool b) : vt(VT_BOOL), value(b) {}
    COleVariant(long n, VARTYPE type = VT_I4) : vt(type), value(int(n)) {}
    COleVariant(int n, VARTYPE type = VT_I4) : vt(type), value(n) {}
    bool operator==(const COleVariant& o) const { return vt == o.vt && value == o.value; }
    bool operator!=(const COleVariant& o) const { return !(*this == o); }
    int ToInt() const { return value.toInt(); }
    bool ToBool() const { return value.toBool(); }
    QString ToString() const { return value.toString(); }

    VARTYPE vt = VT_EMPTY;
    QVariant value;
};

class CBCGPProp
{
public:
    // A group; with bIsValueList its value is its items' values joined.
    explicit CBCGPProp(const QString& strGroupName, DWORD_PTR dwData = 0,
                       BOOL bIsValueList = FALSE);
    CBCGPProp(const QString& strName, const COleVariant& varValue, const QString& lpszDescr = {},
              DWORD_PTR dwData = 0);
    virtual ~CBCGPProp();
    CBCGPProp(const CBCGPProp&) = delete;
    CBCGPProp& operator=(const CBCGPProp&) = delete;

    BOOL AddSubItem(CBCGPProp* pProp); // takes ownership
    int GetSubItemsCount() const { return int(m_subItems.size()); }
    CBCGPProp* GetSubItem(int i) const;
    CBCGPProp* GetParent() const { return m_pParent; }
    BOOL IsGroup() const { return m_bGroup; }

    QString GetName() const { return m_strName; }
    QString GetDescription() const { return m_strDescr; }
    DWORD_PTR GetData() const { return m_dwData; }
    const COleVariant& GetValue() const { return m_varValue; }
    const COleVariant& GetOriginalValue() const { return m_varOrig; }
    virtual void SetValue(const COleVariant& varValue);
    BOOL IsModified() const { return m_bModified; }
    // The value as the grid shows it.
    virtual QString FormatProperty() const;

    // Values offered in a list; with bAllowEdit FALSE only they are taken.
    BOOL AddOption(const QString& option);
    void AllowEdit(BOOL bAllow = TRUE) { m_bAllowEdit = bAllow; }
    void Enable(BOOL bEnable = TRUE);
    // Disabled when it or a group above it is.
    BOOL IsEnabled() const;
    void EnableSpinControl(BOOL bEnable = TRUE, int nMin = 0, int nMax = 0);
    BOOL HasSpin() const { return m_bSpin; }
    int GetSpinMin() const { return m_nMinSpin; }
    int GetSpinMax() const { return m_nMaxSpin; }

    // Makes the control that edits the value over rectEdit (in the grid's viewport); the grid
    // places it there. Set bDefaultFormat when the grid should not format the value itself.
    virtual QWidget* CreateInPlaceEdit(const QRect& rectEdit, BOOL& bDefaultFormat);
    // Reads the in-place control into the value; FALSE when its text is not a value.
    virtual BOOL OnUpdateValue();
    // Shows the value again.
    void Redraw();

    CBCGPPropList* GetPropList() const { return m_pWndList; }
    QWidget* GetInPlaceWnd() const { return m_pInPlace; }
    QTreeWidgetItem* GetItem() const { return m_pItem; }

protected:
    // Takes a new value from an editor: sets it and tells the grid when it changed.
    void commitValue(const COleVariant& v);

    QString m_strName;
    QString m_strDescr;
    DWORD_PTR m_dwData = 0;
    COleVariant m_varValue;
    COleVariant m_varOrig;
    QStringList m_options;
    BOOL m_bAllowEdit = TRUE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bSpin = FALSE;
    int m_nMinSpin = 0;
    int m_nMaxSpin = 0;
    BOOL m_bModified = FALSE;
    BOOL m_bGroup = FALSE;
    BOOL m_bIsValueList = FALSE;
    QWidget* m_pInPlace = nullptr;

private:
    friend class CBCGPPropList;
    void attach(CBCGPPropList* list, QTreeWidgetItem* parentItem);

    CBCGPPropList* m_pWndList = nullptr;
    CBCGPProp* m_pParent = nullptr;
    QTreeWidgetItem* m_pItem = nullptr;
    std::vector<std::unique_ptr<CBCGPProp>> m_subItems;
};

class CBCGPPropList : public CWnd
{
public:
    CBCGPPropList();
    ~CBCGPPropList() override;

    // Makes the grid as a child of the parent at rect.
    BOOL Create(DWORD dwStyle, const QRect& rect, CWnd* pParentWnd, UINT nID);
    // Takes ownership of a top-level property or group.
    int AddProperty(CBCGPProp* pProp, BOOL bRedraw = TRUE, BOOL bAdjustLayout = TRUE);
    void RemoveAll();
    int GetPropertyCount() const { return int(m_props.size()); }
    CBCGPProp* GetProperty(int i) const;
    // Depth-first by name; null when none.
    CBCGPProp* FindItemByName(const QString& name) const;

    void EnableHeaderCtrl(BOOL bEnable = TRUE,
                          const QString& lpszLeftColumn = QStringLiteral("Property"),
                          const QString& lpszRightColumn = QStringLiteral("Value"));
    void EnableDescriptionArea(BOOL bEnable = TRUE);
    void SetVSDotNetLook(BOOL bSet = TRUE) { m_bVSDotNetLook = bSet; }
    void MarkModifiedProperties(BOOL bMark = TRUE, BOOL bRedraw = TRUE);
    BOOL IsMarkModifiedProperties() const { return m_bMarkModified; }
    QColor GetBkColor() const;

    // Starts editing a property in place (as a click on its value does); FALSE when it is a
    // disabled property or a group.
    BOOL EditItem(CBCGPProp* pProp);
    void EndEditItem();
    CBCGPProp* GetCurSel() const { return m_pSel; }
    void SetCurSel(CBCGPProp* pProp);
    // The description area's text now ("name: description").
    QString GetDescriptionText() const;

    // A property's value was changed by the user.
    virtual void OnPropertyChanged(CBCGPProp* pProp) {}

    QTreeWidget* GetTree() const { return m_pTree; }

private:
    friend class CBCGPProp;
    void refresh(CBCGPProp* pProp);
    CBCGPProp* propOf(QTreeWidgetItem* item) const;

    std::vector<std::unique_ptr<CBCGPProp>> m_props;
    QTreeWidget* m_pTree = nullptr;
    QLabel* m_pDescr = nullptr;
    CBCGPProp* m_pSel = nullptr;
    CBCGPProp* m_pEditing = nullptr;
    BOOL m_bVSDotNetLook = TRUE;
    BOOL m_bMarkModified = FALSE;
};
