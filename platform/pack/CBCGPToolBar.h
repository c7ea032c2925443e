#pragma once
// Tool bars from tool-bar resources: each button is its command (bound to the frame), with the
// image its command has in the tool-bar images. After a bar is loaded or reset the frame receives
// BCGM_RESETTOOLBAR with the bar's resource id and may replace buttons by menu, colour and combo
// buttons.

#include "platform/base/WinTypes.h"
#include "resources/UiResources.h"

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QToolBar>

#include <memory>

class CBCGPFrameImpl;
class CBCGPToolBar;
class CFrameWnd;
class QComboBox;

class CBCGPToolbarButton
{
public:
    CBCGPToolbarButton(UINT uiID = 0, const QIcon& image = {}, const QString& text = {});
    virtual ~CBCGPToolbarButton() = default;
    virtual std::unique_ptr<CBCGPToolbarButton> Clone() const;
    // Puts the button on the bar in place of the action (or at the end for none).
    virtual QAction* Create(CBCGPToolBar* pBar, QAction* before);

    UINT m_nID;
    QIcon m_image;
    QString m_strText;
};

// A button that drops down a menu; with a command it is split (the face sends the command).
class CBCGPToolbarMenuButton : public CBCGPToolbarButton
{
public:
    CBCGPToolbarMenuButton(UINT uiID, const QList<MenuItemResource>& menu, const QIcon& image, const QString& text);
    std::unique_ptr<CBCGPToolbarButton> Clone() const override;
    QAction* Create(CBCGPToolBar* pBar, QAction* before) override;
    QList<MenuItemResource> m_menu;
};

class CBCGPToolbarComboBoxButton : public CBCGPToolbarButton
{
public:
    CBCGPToolbarComboBoxButton(UINT uiID, int nWidth, const QStringList& items = {}, BOOL bEdit = FALSE);
    std::unique_ptr<CBCGPToolbarButton> Clone() const override;
    QAction* Create(CBCGPToolBar* pBar, QAction* before) override;
    int m_nWidth;
    QStringList m_items;
    BOOL m_bEdit;

protected:
    // The combo the button shows (a plain one here), a child of the bar.
    virtual QComboBox* CreateCombo(CBCGPToolBar* pBar) const;
    // Makes the combo run its command: here, choosing an entry does.
    virtual void ConnectCommand(QComboBox* combo, QAction* command) const;
};

class CBCGPToolbarFontCombo : public CBCGPToolbarComboBoxButton
{
public:
    CBCGPToolbarFontCombo(UINT uiID, int nWidth);
    std::unique_ptr<CBCGPToolbarButton> Clone() const override;
};

class CBCGPToolbarFontSizeCombo : public CBCGPToolbarComboBoxButton
{
public:
    CBCGPToolbarFontSizeCombo(UINT uiID, int nWidth);
    std::unique_ptr<CBCGPToolbarButton> Clone() const override;
};

class CBCGPColorMenuButton : public CBCGPToolbarButton
{
public:
    CBCGPColorMenuButton(UINT uiID, const QString& text, const QList<COLORREF>& colors);
    std::unique_ptr<CBCGPToolbarButton> Clone() const override;
    QAction* Create(CBCGPToolBar* pBar, QAction* before) override;
    QList<COLORREF> m_colors;
    COLORREF m_color = 0;
};

class CBCGPToolBar : public QToolBar
{
public:
    explicit CBCGPToolBar(QWidget* parent = nullptr);

    // Loads the buttons of the resource, images from the strip of nImagesId (the resource's own
    // id when 0); FALSE when the resource does not exist.
    virtual BOOL LoadToolBar(UINT nResId, UINT nImagesId = 0);
    UINT GetResourceID() const { return m_nResId; }
    void SetFrame(CBCGPFrameImpl* pFrame) { m_pFrame = pFrame; }
    CBCGPFrameImpl* GetFrame() const { return m_pFrame; }

    // The resource's buttons again, then OnReset and BCGM_RESETTOOLBAR.
    void RestoreOriginalState();
    // Called when the bar is reset; a derived bar replaces buttons here.
    virtual void OnReset() {}

    // Replaces every button of the command; the number replaced.
    int ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button);
    // The buttons' commands in order (0 for a separator).
    QList<UINT> GetButtonIds() const;
    void SetButtons(const QList<UINT>& ids);
    void InsertButton(UINT nID, int nIndex = -1);
    int CommandToIndex(UINT nID) const;
    QAction* GetButtonAction(UINT nID) const;
    // A small drop-down at the bar's end whose menu holds the command (the customise dialog's);
    // it stays last and is none of the bar's buttons.
    void EnableCustomizeButton(UINT nCmd, const QString& text);
    QWidget* GetCustomizeButton() const;
    // Made by the user; deleted and renamed through the customise dialog.
    BOOL IsUserDefined() const { return m_bUserDefined; }
    void SetUserDefined(BOOL bSet) { m_bUserDefined = bSet; }

    // Command images: each command's image in the tool-bar images (null for none).
    static QIcon GetCommandImage(UINT nID);
    static void SetCommandImage(UINT nID, const QString& iconName);
    // Registers the images of a tool bar's buttons (taken from the strip nImagesId, or the
    // resource's own id when 0); FALSE when either is missing.
    static BOOL AddToolBarForImageCollection(UINT nResId, UINT nImagesId = 0);

    // Binds a new button's action to the frame (or adds a plain action when there is none).
    QAction* AddCommandAction(UINT nID, const QString& text, const QIcon& image, QAction* before);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void load();
    // The buttons' actions, without the customise button.
    QList<QAction*> buttons() const;
    // Empties the bar, keeping the customise button.
    void clearButtons();
    void addCustomizeButton();

    UINT m_nResId = 0;
    UINT m_nImagesId = 0;
    CBCGPFrameImpl* m_pFrame = nullptr;
    BOOL m_bUserDefined = FALSE;
    UINT m_nCustomizeCmd = 0;
    QString m_strCustomize;
    QAction* m_pCustomize = nullptr;
};
