#pragma once
// The image editor's document: one image as a layered canvas on which every edit is one undo
// step, with its own output list, the list of image files of its folder to step through, and the
// pages of a multi-page file. It tells its views of every change with the hints of editor/Ids.h.
//
// The document's message map carries its file, browse, page, editing, clipboard and output
// commands, so they run through the framework's command routing whether or not a window shows
// the document. User-interface thread only.

#include "canvas/FCObjCanvas.h"
#include "drawing/CExtendedBoxObj.h"
#include "drawing/CxImageControl.h"
#include "outputs/COutputs.h"
#include "platform/framework/CDocument.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class CCmdUI;
class CObj;
class CurrentFileList;

class CPainterDoc : public CDocument, public CxImageControl
{
    DECLARE_QV_DYNCREATE(CPainterDoc)
    DECLARE_MESSAGE_MAP()

public:
    CPainterDoc();
    ~CPainterDoc() override;

    // --- the document's file ------------------------------------------------------------------
    // A blank image from the stored new-image settings, titled "New document n"; modified.
    BOOL OnNewDocument() override;
    // Opens an image file of any readable type, or a multi-layer file (".qvi", any case); the
    // capture hand-over and the browse and reload commands come here too. A file that does not
    // open leaves the document as it was and says so.
    BOOL OnOpenDocument(const QString& path) override;
    // A file name's bytes that are no UTF-8 show as replacement characters.
    void SetTitle(const QString& title) override;
    // Writes the flattened canvas as an image file (type by extension, at the save depth), to a
    // temporary name and renamed; false when that failed, with LastSaveError saying why.
    BOOL OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
    // Save (path given) and Save As (none): asks for a name where needed, never replaces
    // another file unasked, and reports a failed write; a failure keeps the document modified
    // and any old file as it was.
    BOOL DoSave(const QString& path, BOOL bReplace = TRUE) override;
    // Writes the multi-layer file (asking for a name without a path); the document's path and
    // title stay. 1 on success.
    int DoSaveMultiLayer(const QString& path, BOOL bReplace);
    QString LastSaveError() const { return m_strLastError; }

    // The capture hand-over: the profile's outputs become the document's (a copy).
    void SetOutputs(const CImageOutputs& outputs) { m_Outputs = outputs; }
    // Where on the screen the picture was captured: its screen note opens there.
    void SetCaptureScreenPos(std::optional<QPoint> at) { m_CaptureScreenPos = at; }
    // Makes the picture the whole document, as one not saved yet (a capture that could not be
    // written): closing asks to save it.
    void SetUnsavedPicture(const FCObjImage& picture);
    CImageOutputs& GetOutputs() { return m_Outputs; }

    // A capture just written to a file, offered for as long as this lives to the opening of
    // that file: the document copies the picture in memory instead of decoding the file again.
    // The file must hold exactly these pixels. One at a time.
    class PictureOffer
    {
    public:
        PictureOffer(const QString& path, const FCObjImage& picture);
        ~PictureOffer();
        PictureOffer(const PictureOffer&) = delete;
        PictureOffer& operator=(const PictureOffer&) = delete;
    };

    FCObjCanvas& GetCanvas() { return m_Canvas; }
    const FCObjCanvas& GetCanvas() const { return m_Canvas; }

    // Empties the canvas and both undo lists; page 0; not modified.
    void ClearCanvas();
    // A copy of the image (or, without one, a new blank image) becomes the whole document.
    int SetDocumentImage(const FCObjImage* pImage);

    // --- browse list and pages ---------------------------------------------------------------
    CurrentFileList& GetImageSequence();
    // The image files of the folder of the document's file, sorted by name.
    void BuildImageSequence();
    void OpenSequenceItem(int n);
    bool HasImageSequence() const { return m_pSequence != nullptr; }
    // Shows page n of a multi-page file in the canvas; 0 when the user cancels the save offer
    // or the page cannot be read.
    int SetFrame(int n);
    int GetFrame() const { return m_nFrame; }
    // Pages of the open file; 0 when it is no multi-page file.
    int GetFrameCount() const;

    // --- preferences --------------------------------------------------------------------------
    // Re-reads the undo-level preference and gives the canvas that level.
    void SetUndoLevel();
    int GetUndoLevelPreference() const { return m_nUndoLevelPreference; }
    DWORD GetLargeImageColor() const { return m_crLargeImage; }
    // The painter options after OK: the undo level (0..100; another value stores nothing) and the
    // large-image colour are stored, and the canvas takes the stored level.
    void StorePainterOptions(int nUndoLevel, DWORD crLargeImage);
    int GetSaveType() const { return m_nSaveType; }
    // The type and depth the save dialog starts with.
    void SetSaveType(int nType, int nDepth)
    {
        m_nSaveType = nType;
        m_nSaveDepth = nDepth;
    }
    int GetSaveDepth() const { return m_nSaveDepth; }
    BOOL GetAutoEnlarge() const { return m_bAutoEnlarge; }
    // The canvas background of every editor document (a COLORREF) and whether saved and
    // flattened images leave it transparent.
    static DWORD GetCanvasBackground();
    static bool IsTransparentBackground();

    // --- editing --------------------------------------------------------------------------------
    // Runs the command as one undo step (the canvas owns it from here) and tells the views; none
    // does nothing.
    void ExecuteCommand(FCCmdArtPrider* pCmd, RECT* pUpdateRect = nullptr);
    // The one place an undo step is recorded: the canvas runs the command and the document is
    // marked modified. Without a hint, for a step the caller shows itself (a paint stroke's undo
    // point, a layer property about to change).
    void RecordUndoStep(FCCmdArtPrider* pCmd);
    // A command that has run already on the canvas (an effect sheet's preview) becomes the
    // newest undo step; at undo level 0 it is only dropped. The views are told.
    void KeepExecutedStep(std::unique_ptr<FCCmdArtPrider> pCmd);
    void Undo();
    void Redo();
    // A styled object becomes a new shape layer on top, which is current then; any other shape
    // becomes a selection. A selection made while a shape's layer is current (after drawing)
    // makes the layer it was made over current, as a click there does: the effects, fills and
    // copies that follow reach the picture the user selected on, not the shape drawn last.
    void CommitShape(CObj* pObj, int nMode);
    void ReplaceCurrentObject(CObj* pObj, int bFlag);
    // The current vector layer takes the object and is drawn again without an undo step of its
    // own: undoing the last step takes it back too. False (the object deleted) when the current
    // layer holds no object.
    bool ReplaceCurrentObjectInLastStep(CObj* pObj);
    void SetCurrentLayerObject(CObj* pObj, int bFlag);
    void CreateSelectionFromShape(CObj* pObj, int nMode);
    void AddObjectLayer(CObj* pObj);
    void AddBlankLayer(const RECT& rc, DWORD crColor);
    // Puts a finished picture on top as a layer of its own, at its position, as one step.
    void AddPictureLayer(std::unique_ptr<FCObjLayer> layer);
    void CreateMagicWandSelection(int x, int y, int nTolerance, int nOption, int nMode);
    void CreateImageSelection(const QString& path, int nNumber, int nMode, const RECT& rc,
                              const DWORD* pColor);
    void ClipLayer(const QString& maskPath, const RECT& rc, int nAlpha, int bMaskOnly,
                   int bInvertPicture);
    int ConfirmShapeToImage();
    // Makes current the layer an effect reaches: the current layer when it holds pixels; over a
    // shape (drawn last, or left current by undo and redo) the topmost picture layer under the
    // selection's middle, else the nearest picture layer below the shape. False, with nothing
    // changed, when every layer is a shape.
    bool PickEffectLayer();
    CObj* GetCurrentObject();
    void SetCurrentLayer(int nIndex);
    // The user picks the layer (its row, or a click on it): it stays chosen while it is current.
    // A mark just drawn is current without being chosen, so copies and brush strokes go to the
    // whole picture rather than to the mark.
    void ChooseLayer(int nIndex);
    bool IsCurrentLayerChosen() const;
    // The layer a brush stroke paints on: the chosen layer, else the picture itself (the topmost
    // plain layer that covers the canvas, else the bottom one), made current. Null without layers.
    FCObjLayer* PickPaintLayer();
    int GetLayerAtPoint(int x, int y) const;
    void SaveLayerProperties();
    // The layer properties dialog on the current layer (the Layer Manager's name column too).
    void OnLayerProperties();

    // The work of the commands that ask for values first (tested without their dialogs). Values
    // out of range are ignored.
    void SetCanvasUndoLevel(int nLevel);
    void ResizeCurrentLayer(int nWidth, int nHeight, int nOption);
    void ExpandCanvas(int left, int top, int right, int bottom);
    void AutoExpandCanvas();
    void TrimCanvas();
    void TrimCurrentLayer(int nMode);
    void SetCanvasColour(DWORD crColor, bool bTransparent);

    // The layer commands of the layer list.
    void NewLayer();
    void DeleteCurrentLayer();
    void DuplicateCurrentLayer();
    void MergeAllLayers();
    void MergeLayerUp();
    void MergeLayerDown();
    void MoveLayerUp();
    void MoveLayerDown();
    void MoveLayerTop();
    void MoveLayerBottom();

    // --- outputs --------------------------------------------------------------------------------
    void OnEditCopy();
    void OnCopyCanvas();
    void OnOutputNow();
    void OnPrinterOutput(UINT nID);
    void OnScreenNote();
    // The flattened canvas as the desktop wallpaper in the style given (0 centred, 1 tiled,
    // 2 stretched); false when there is no picture or it could not be shown.
    BOOL ApplyWallpaper(int style);
    void OnSetWallpaperCentered();
    void OnSetWallpaperTiled();
    void OnSetWallpaperStretched();
    void OnRemoveWallpaper();
    // The user's mail program with the picture attached: the document's file when it is saved
    // and unchanged, else the flattened canvas written as "<title>.png" in the data folder.
    void OnFileSendMail();

private:
    // The hint's object travels as the framework's hint pointer; views read it by hint number.
    void SendHint(LPARAM hint, const void* object = nullptr);
    void SendIndexHint(LPARAM hint, int index);
    int SetDocumentLayer(std::unique_ptr<FCObjLayer> layer);
    // While a shape's layer is current: the topmost layer with a visible pixel at the point
    // becomes current.
    void PickLayerUnderSelection(int x, int y);
    // Loads page 0 of a multi-page file as the file image, or drops the file image.
    void LoadFileImage(const QString& path);
    bool WriteMultiLayerFile(const QString& path);
    void ReportSaveFailure(const QString& path);
    bool AskImageFileName(QString& path, int& type, int& depth);
    FCObjLayer* CurrentLayer() const { return m_Canvas.GetCurrentLayer(); }
    void ReorderLayers(std::vector<FCObjLayer*> order);
    // A layer that stops being current is no longer chosen (a new layer may take its address).
    void ForgetChoiceUnlessCurrent();
    void MergeLayers(std::vector<int> indexes);

    // Command handlers.
    void OnFileSave();
    void OnFileSaveAs();
    void OnSaveAsMultiLayerFile();
    void OnExportCurrentLayer();
    void OnReload();
    void OnAutoEnlarge();
    void OnPreviousImage();
    void OnNextImage();
    void OnFirstImage();
    void OnLastImage();
    void OnGotoImage();
    void OnNextPage();
    void OnPreviousPage();
    void OnFirstPage();
    void OnLastPage();
    void OnUndoLevel();
    void OnResizeLayer();
    void OnExpandCanvas();
    void OnTrimLayer();
    void OnTrimLayer1();
    void OnCanvasColour();
    void OnHistogram();
    void OnHandleMode(UINT nID);
    void OnNoAction() {}
    void OnUpdateWallpaper(CCmdUI* pCmdUI);
    void OnUpdateFileSendMail(CCmdUI* pCmdUI);

    void OnUpdatePreviousImage(CCmdUI* pCmdUI);
    void OnUpdateNextImage(CCmdUI* pCmdUI);
    void OnUpdateGotoImage(CCmdUI* pCmdUI);
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    void OnUpdatePreviousPage(CCmdUI* pCmdUI);
    void OnUpdateFirstPage(CCmdUI* pCmdUI);
    void OnUpdateLastPage(CCmdUI* pCmdUI);
    void OnUpdateReload(CCmdUI* pCmdUI);
    void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    void OnUpdateAutoEnlarge(CCmdUI* pCmdUI);
    void OnUpdateUndo(CCmdUI* pCmdUI);
    void OnUpdateRedo(CCmdUI* pCmdUI);
    void OnUpdateHandleMode(CCmdUI* pCmdUI);
    void OnUpdatePrinterOutput(CCmdUI* pCmdUI);
    void OnUpdateUndoLevel(CCmdUI* pCmdUI);
    void OnUpdateLayerProperties(CCmdUI* pCmdUI);
    void OnUpdateResizeLayer(CCmdUI* pCmdUI);
    void OnUpdateExpandCanvas(CCmdUI* pCmdUI);
    void OnUpdateCanvasColour(CCmdUI* pCmdUI);
    void OnUpdateHistogram(CCmdUI* pCmdUI);

    FCObjCanvas m_Canvas;
    CImageOutputs m_Outputs;
    std::optional<QPoint> m_CaptureScreenPos;
    std::unique_ptr<CurrentFileList> m_pSequence;
    int m_nFrame = 0;
    int m_nSaveType;
    int m_nSaveDepth;
    CBoundingBoxObj m_CurrentBox;
    BOOL m_bAutoEnlarge;
    DWORD m_crLargeImage;
    int m_nUndoLevelPreference;
    QString m_strLastError;
    // Compared with the current layer only, never read through.
    const FCObjLayer* m_pChosenLayer = nullptr;
};

// Turns a dragged tracker into the command that puts the layer at the box's place; none when
// nothing changed or the box's handle mode makes no command.
FCCmdArtPrider* CreateLayerTransformCommand(const CBoundingBoxObj& box, FCObjLayer* pLayer);
