#pragma once
// The editor view's commands that work on the document alone: the selection commands, crop,
// cut and paste, the 64 effects, an imported effect chain, the one-click outputs and the
// context-menu commands that have nothing to do. The child frame asks them first, ahead of its
// view and document, so each runs as the view's would.

#include "platform/framework/CCmdTarget.h"

#include <QPoint>
#include <QString>

#include <functional>

class CCmdUI;
class CPainterDoc;
class FCInterface_PixelProcess;
class FCObjCanvas;
class QPrinter;

class CPainterCommands : public CCmdTarget
{
    DECLARE_MESSAGE_MAP()

public:
    // The document the commands work on, asked afresh each time (null: the commands are off).
    explicit CPainterCommands(std::function<CPainterDoc*()> document);

    // The canvas point a paste is centred on; the canvas centre when none is set.
    void SetPasteCentre(std::function<QPoint()> centre) { m_pasteCentre = std::move(centre); }

    // Runs the effect of an id of 19006..19069 with the values it starts from, as one undo step.
    void OnFilter(UINT nID);
    // Runs every filter of the chain in a ".qve" file as one undo step; false when the file does
    // not import (the caller treats the path otherwise).
    bool RunEffectFile(const QString& path);
    // The one-click output of the command; false when nothing was sent.
    bool OnOneClickOutput(UINT nID);

    // Draws the flattened canvas on the printer's page, as large as fits, keeping its shape.
    static bool PrintCanvas(const FCObjCanvas& canvas, QPrinter& printer);

    // Whether the one-click output command can send anything now.
    static bool CanSendOneClick(UINT nID);
    // A processor a selection refuses, with the message that says why (0: none refused).
    static UINT RefusalOnSelection(const FCInterface_PixelProcess& processor);

protected:
    CPainterDoc* Doc() const { return m_document ? m_document() : nullptr; }
    bool HasSelection() const;

    void OnSelectAll();
    void OnSelectionClear();
    void OnSelectionInvert();
    void OnCrop();
    void OnEditCut();
    void OnEditPaste();
    BOOL OnFilterCommand(UINT nID);
    BOOL OnOneClickCommand(UINT nID);
    void OnNoAction() {}
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();

    void OnUpdateNeedsSelection(CCmdUI* pCmdUI);
    void OnUpdateOneClick(CCmdUI* pCmdUI);
    void OnUpdateEnabled(CCmdUI* pCmdUI);
    void OnUpdateDisabled(CCmdUI* pCmdUI);

private:
    std::function<CPainterDoc*()> m_document;
    std::function<QPoint()> m_pasteCentre;
};
