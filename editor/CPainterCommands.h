#pragma once
// The editor view's commands that work on the document alone: the selection commands, crop,
// cut and paste, the 64 effects, an imported effect chain, the one-click outputs and the
// context-menu commands that have nothing to do. The child frame asks them first, ahead of its
// view and document, so each runs as the view's would.

#include "platform/framework/CCmdTarget.h"

#include <QString>

#include <functional>

class CCmdUI;
class CImageFilters;
class CPainterDoc;
class CPainterView;
class FCInterface_PixelProcess;
class QPrinter;

class CPainterCommands : public CCmdTarget
{
    DECLARE_MESSAGE_MAP()

public:
    // The document the commands work on, asked afresh each time (null: the commands are off).
    explicit CPainterCommands(std::function<CPainterDoc*()> document);

    // The view the document is shown in, asked afresh each time (null: a paste is centred on the
    // canvas, and nothing prints).
    void SetView(std::function<CPainterView*()> view) { m_view = std::move(view); }

    // Runs the effect of an id of 19006..19069 with the values it starts from, as one undo step.
    void OnFilter(UINT nID);
    // Runs every filter of the chain in a ".qve" file as one undo step; false when the file does
    // not import (the caller treats the path otherwise).
    bool RunEffectFile(const QString& path);
    // The effect sheet over the chain, previewing the current layer's selected part, with the
    // page of the effect id up (19005: the first). OK keeps the edited chain and runs it on the
    // picture as one undo step; Cancel changes neither.
    void RunImageFilters(CImageFilters& filters, UINT pageId);
    // The one-click output of the command; false when nothing was sent.
    bool OnOneClickOutput(UINT nID);

    // Prints the view's picture on the printer's page; false when there is none or the printer
    // does not start.
    static bool PrintView(CPainterView& view, QPrinter& printer);
    // Copies (else moves) the document's file into a folder the user picks. A document never
    // saved is saved instead. After a move the document's path is the file's new place.
    void CopyOrMoveFile(bool move);

    // Whether the one-click output command can send anything now.
    static bool CanSendOneClick(UINT nID);
    // A processor a selection refuses, with the message that says why (0: none refused).
    static UINT RefusalOnSelection(const FCInterface_PixelProcess& processor);

protected:
    CPainterDoc* Doc() const { return m_document ? m_document() : nullptr; }
    CPainterView* View() const { return m_view ? m_view() : nullptr; }
    bool HasSelection() const;

    void OnSelectAll();
    void OnSelectionClear();
    void OnSelectionInvert();
    // Border, expand, shrink or smooth the selection by the width asked for.
    void OnSelectionWidthCommand(UINT nID);
    // "Add to Category..." of the current layer, or of the selected part of it.
    void OnAddLayerToCategory();
    void OnAddSelectionToCategory();
    void OnCrop();
    void OnEditCut();
    void OnEditPaste();
    BOOL OnFilterCommand(UINT nID);
    // Edit > Effects: the sheet over the editor's own effect chain.
    void OnEffects();
    // Runs the chain's filters on the current layer as one undo step, leaving out (with their
    // messages) those a selection refuses.
    void ApplyChain(const CImageFilters& filters);
    BOOL OnOneClickCommand(UINT nID);
    void OnNoAction() {}
    // The current shape becomes pixels of its layer (after the question), or a selection.
    void OnShapeToImage();
    void OnShapeToSelection();
    void OnUpdateNeedsShape(CCmdUI* pCmdUI);
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // The output sheet on a copy of the document's outputs; OK keeps the copy.
    void OnOutputOptions();
    // The document's folder in the image explorer.
    void OnBrowse();
    void OnUpdateBrowse(CCmdUI* pCmdUI);
    // A picture file the user picks goes on the canvas as a stamp: a layer of its own, one undo
    // step.
    void OnInsertImageFile();
    void OnUpdateNeedsView(CCmdUI* pCmdUI);
    void OnCopyTo() { CopyOrMoveFile(false); }
    void OnMoveTo() { CopyOrMoveFile(true); }

    void OnUpdateNeedsSelection(CCmdUI* pCmdUI);
    void OnUpdateOneClick(CCmdUI* pCmdUI);
    void OnUpdateEnabled(CCmdUI* pCmdUI);
    void OnUpdateDisabled(CCmdUI* pCmdUI);

private:
    std::function<CPainterDoc*()> m_document;
    std::function<CPainterView*()> m_view;
};
