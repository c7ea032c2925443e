#pragma once
// The pack's buttons. Each tells its owner window of a click as the class library does:
// WM_COMMAND with the control id (SetDlgItem) in the low word and BN_CLICKED in the high word.
// - CBCGPButton: a push button (or a push-like check box) with an image.
// - CBCGPMenuButton: a button with a pop-up menu; the command chosen from the menu is kept in
//   m_nMenuResult, and with m_bDefaultClick a click on the button's face repeats it.
// - CBCGPColorButton: a colour picker: a grid of colours, an automatic entry, "other colours"
//   through the colour dialog.

#include "platform/pack/PackTypes.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPushButton>

#include <functional>

class QMenu;

constexpr WORD BN_CLICKED = 0;
// The colour a colour button gives for its automatic entry.
constexpr COLORREF CLR_AUTOMATIC = COLORREF(-1);

// Sends WM_COMMAND (id, code) from a control to the window that holds it.
void NotifyOwner(QWidget* control, WORD code = BN_CLICKED);

class CBCGPButton : public QPushButton
{
public:
    explicit CBCGPButton(QWidget* parent = nullptr);

    void SetImage(const QIcon& icon);
    // Push-like check box: the button stays down while checked.
    void SetCheckable(BOOL bCheck = TRUE) { setCheckable(bCheck); }
    void SetCheck(int nCheck) { setChecked(nCheck != 0); }
    int GetCheck() const { return isChecked() ? 1 : 0; }
    void SetTooltip(const QString& text) { setToolTip(text); }
    void SizeToContent() { resize(sizeHint()); }
    BOOL m_bTransparent = FALSE;
};

class CBCGPMenuButton : public QPushButton
{
public:
    explicit CBCGPMenuButton(QWidget* parent = nullptr);

    // Commands of the menu's actions (SetActionCommandId); the menu is not owned.
    QMenu* m_hMenu = nullptr;
    // The command last chosen from the menu; 0 until one is.
    UINT m_nMenuResult = 0;
    // A click on the face (not the arrow) repeats the last command instead of opening the menu.
    BOOL m_bDefaultClick = FALSE;
    BOOL m_bRightArrow = FALSE;
    BOOL m_bStayPressed = FALSE;
    BOOL m_bOSMenu = FALSE;

    // Opens the menu (as a click on the arrow does); the chosen command is kept and the owner
    // told. A menu closed without a choice keeps the last command and tells nobody.
    void ShowMenu();
    // How a test or a keyboard user chooses: as if the command were picked from the menu.
    void ChooseCommand(UINT nID);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

class CBCGPColorButton : public QPushButton
{
public:
    explicit CBCGPColorButton(QWidget* parent = nullptr);

    void SetColor(COLORREF color);
    // CLR_AUTOMATIC while the automatic entry is chosen.
    COLORREF GetColor() const { return m_color; }
    // The colour the automatic entry stands for.
    COLORREF GetAutomaticColor() const { return m_automatic; }
    void EnableAutomaticButton(const QString& label, COLORREF colorAutomatic, BOOL bEnable = TRUE);
    void EnableOtherButton(const QString& label, BOOL bAltColorDlg = TRUE, BOOL bEnable = TRUE);
    void SetColumnsNumber(int nColumns) { m_nColumns = qMax(1, nColumns); }
    int GetColumnsNumber() const { return m_nColumns; }
    // The colours the grid offers (40 by default).
    void SetPalette(const QList<COLORREF>& colors) { m_palette = colors; }
    const QList<COLORREF>& GetPalette() const { return m_palette; }
    // The pop-up of the grid; built each time the button opens it.
    QMenu* BuildPopup();

protected:
    // Extra entries below the grid (the brush button's fill effect).
    virtual void AddExtraEntries(QMenu* menu) {}
    void paintEvent(QPaintEvent* e) override;
    // A new choice: stored, shown, and told to the owner.
    virtual void choose(COLORREF color);

    COLORREF m_color = 0;
    COLORREF m_automatic = 0;
    QString m_strAutomatic;
    QString m_strOther;
    int m_nColumns = 8;
    QList<COLORREF> m_palette;
};

QColor ColorFromRef(COLORREF c);
COLORREF RefFromColor(const QColor& c);
// The colour prompt (Ask) of a colour button's "more colours" entry, starting at the colour;
// true with the choice in colour on OK.
bool AskMoreColors(COLORREF& colour, const QString& title = {});
