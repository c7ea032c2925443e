#pragma once
// The text tool: a click on the picture opens an empty line there, in the text style's font and
// colour at the view's zoom, and the text is typed in place. Enter, Esc, a click elsewhere or
// another tool ends it; a text that is not empty then becomes a text object the size of its
// letters, committed as any drawn object is. With the rich-text option the tool drags a box for
// the rich-text editor's picture instead.

#include "controls/CTool.h"

#include <QLineEdit>
#include <QPointer>

class CTextPlaceTool : public CBoxTool
{
public:
    explicit CTextPlaceTool(CDrawView* pView);
    ~CTextPlaceTool() override;

    BOOL OnLButtonDown(POINT point) override;
    BOOL OnLButtonUp(POINT point) override;
    BOOL OnMouseMove(POINT point) override;
    // Ends the typing too, keeping what was typed.
    void EndTracking() override;

    // The line being typed into (null when none is open).
    QLineEdit* GetEditor() const { return m_pEditor; }
    // Ends the typing: a text that is not empty is committed.
    void FinishText();

private:
    void OpenEditor(POINT point);

    QPointer<QLineEdit> m_pEditor;
    POINT m_ptAt{0, 0};
    bool m_bFinishing = false;
};
