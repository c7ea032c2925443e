#pragma once
// The format bar: font and size boxes, bold, italic, underline, the text colour with its 40
// named colours, alignment and bullets. While the text has the focus the boxes show the
// selection's font and size (empty where the selection mixes them); a box the user is typing
// in is left alone.

#include "platform/pack/CBCGPToolBar.h"

#include <QString>

#include <functional>

class QTextEdit;
class QComboBox;

class CFormatBar : public CBCGPToolBar
{
public:
    explicit CFormatBar(QWidget* parent = nullptr);

    // The text colour picked from the palette goes here before the colour command is sent.
    void SetColorPicked(std::function<void(COLORREF)> picked) { m_picked = std::move(picked); }
    void OnReset() override;
    // Shows the selection's font and size.
    void UpdateFromText(QTextEdit* edit);
    // What the font and size boxes of any bar show for the view's selection; false while the
    // text has not the focus (a box the user types in keeps its text).
    static bool SelectionFontTexts(QTextEdit* edit, QString& face, QString& size);

    QComboBox* GetFontBox() const;
    QComboBox* GetSizeBox() const;

private:
    std::function<void(COLORREF)> m_picked;
};
