#pragma once
// The brush button: a colour button whose choice is a drawing brush. The grid and the other-
// colours entry give solid brushes; "Fill Effect" opens CFillEffectDialog for a solid colour,
// one of the 53 hatch patterns, a linear gradient or a texture from a picture file.

#include "platform/framework/CDialog.h"
#include "platform/gdiplus/GdiplusBrush.h"
#include "platform/pack/CBCGPButton.h"

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

class CButtonBrush : public CBCGPColorButton
{
public:
    explicit CButtonBrush(QWidget* parent = nullptr);
    ~CButtonBrush() override;

    void EnableFillEffectButton(const QString& label, BOOL bEnable = TRUE);
    // Shows a copy of the brush; null shows the automatic colour as a solid brush.
    void SetBrush(const Gdiplus::Brush* brush);
    const Gdiplus::Brush* GetBrush() const { return m_brush.get(); }
    // A new copy, owned by the caller.
    Gdiplus::Brush* CloneBrush() const { return m_brush ? m_brush->Clone() : nullptr; }
    // Opens the fill-effect dialog on the current brush; TRUE when it was closed with OK.
    BOOL EditFillEffect();

protected:
    void AddExtraEntries(QMenu* menu) override;
    void paintEvent(QPaintEvent* e) override;
    void choose(COLORREF color) override;

private:
    QString m_strFillEffect;
    std::unique_ptr<Gdiplus::Brush> m_brush;
};

// "Fill Effect": tabs Solid, Hatch, Gradient and Texture over a preview of the brush.
class CFillEffectDialog : public CDialog
{
public:
    enum Kind
    {
        Solid = 0,
        Hatch = 1,
        Gradient = 2,
        Texture = 3
    };

    explicit CFillEffectDialog(const Gdiplus::Brush* initial = nullptr, CWnd* pParent = nullptr);
    ~CFillEffectDialog() override;

    BOOL OnInitDialog() override;
    // The brush the dialog shows now; null for a texture without a picture.
    std::unique_ptr<Gdiplus::Brush> CreateBrush() const;

    // What the controls hold; tests and callers may set them before or while it runs.
    int m_nKind = Solid;
    COLORREF m_clrFore = RGB(0, 0, 0);
    COLORREF m_clrBack = RGB(255, 255, 255);
    int m_nHatch = 0;
    int m_nGradientMode = 0; // LinearGradientMode: 0 horizontal ... 3 backward diagonal
    QString m_strTexture;
    QImage m_texture;

    // Chooses the texture picture through the file prompt; FALSE when cancelled or unreadable.
    BOOL BrowseTexture();
    // Draws the brush over a rectangle of that size (what the preview shows).
    QImage RenderPreview(QSize size) const;

protected:
    QWidget* CreateDialogWidget(QWidget* parent) override;

private:
    void load(const Gdiplus::Brush* brush);
    void updatePreview();
    // The four tabs, each with its own controls; browse gets the texture's button.
    QTabWidget* buildTabs(QWidget* parent, QPushButton*& browse);

    QTabWidget* m_pTabs = nullptr;
    QListWidget* m_pHatches = nullptr;
    QComboBox* m_pMode = nullptr;
    QLabel* m_pPreview = nullptr;
    QLabel* m_pTextureName = nullptr;
    CBCGPColorButton* m_pFore = nullptr;
    CBCGPColorButton* m_pBack = nullptr;
};
