#pragma once
// The editor's view: a QTextEdit that the document streams as RTF or plain text. It keeps the
// default formats of plain and rich documents, answers the plain-format test of saving, prints
// with the page margins, and copies plain text while pasting rich text.

#include "platform/framework/CView.h"
#include "richtext/WordPadViewHost.h"
#include "platform/rtfcodec/RichEditFormats.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class CBCGPRibbonBaseElement;
class CFindReplaceDlg;
class CWordPadDoc;
class QImage;
class QMimeData;
class QPoint;
class QPrinter;
class QTextDocument;
class QTextEdit;
class QTimer;

class CWordPadView : public CView
{
    DECLARE_QV_DYNCREATE(CWordPadView)
    DECLARE_MESSAGE_MAP()

public:
    CWordPadView();
    ~CWordPadView() override;

    CWordPadDoc* GetDocument() const;
    QTextEdit* GetTextEdit() const { return m_pEdit; }
    // The window holding the view, given by the frame that makes it; null outside the editor's
    // window.
    void SetHost(IWordPadViewHost* pHost) { m_pHost = pHost; }
    IWordPadViewHost* GetHost() const { return m_pHost; }
    // Puts a whole text in the editor in place of the one it shows (which goes); its modified
    // mark is followed as the first one's.
    void SetTextDocument(QTextDocument* text);

    void SetDefaultFormats(bool bPlain);
    bool IsPlainFormatted() const;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // Word wrap: 0 none, 1 to the window, 2 to the ruler (the page width).
    int GetWordWrap() const { return m_nWordWrap; }
    void SetWordWrap(int nWordWrap);
    void WrapChanged();

    // Twips per point size text: -1 empty, -2 not a number, 0 negative.
    static int ParsePointSize(const QString& text);
    // Applies a size typed in the size box; sizes outside 1-1638 pt change nothing.
    void ApplyFontSizeText(const QString& text);
    void ApplyFontName(const QString& face, int charset = 0);
    // The frame's font and size boxes: their text goes to the selection. A frame without a ribbon
    // or without the box changes nothing, and the commands show disabled there.
    void OnFontName();
    void OnFontSize();
    void OnUpdateFontBox(CCmdUI* pCmdUI);

    // Paste of rich text, of another editor document's payload, or of plain text.
    bool CanInsertFromMimeData(const QMimeData* source) const;
    void InsertFromMimeData(const QMimeData* source);
    QMimeData* CreateMimeDataFromSelection() const;
    bool PasteOwnObject(const QMimeData* source);

    // Printing: the text laid out inside the page margins (twips), page by page.
    void PrintTo(QPrinter* printer) const;
    QRect m_rectMargin; // left, top, right, bottom in twips
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnPageSetup();
    // The margins a page-setup dialog shows (hundredths of a millimetre or thousandths of an
    // inch, multiples of 10) and the twips they mean; an unchanged field keeps its twips.
    static int TwipsToDialogUnits(int twips, bool metric);
    static int DialogUnitsToTwips(int units, bool metric);

    // Letter paper, the page the ruler and the wrap to the ruler measure (twips).
    QSize GetPaperSize() const { return {12240, 15840}; }
    // The distinct text colours of the first 500 characters, at most 10.
    void CollectDocumentColors(QList<COLORREF>& colors) const;

    // Character and paragraph toggles of the ribbon, the format bar and the keys: a format the
    // whole selection has is taken off, else it is put on; checked when the whole selection has
    // it, indeterminate when part of it does.
    void OnCharEffect(UINT nID);
    void OnUpdateCharEffect(CCmdUI* pCmdUI);
    void OnParaAlign(UINT nID);
    void OnUpdateParaAlign(CCmdUI* pCmdUI);
    void OnBullet();
    void OnUpdateBullet(CCmdUI* pCmdUI);
    // The text colour of the ribbon's or the format bar's colour button; automatic is the
    // window-text colour.
    void OnColorPick();
    // Undo, redo, cut, copy, paste and select all of the text box; FALSE for other ids.
    BOOL OnEditCommand(UINT nID);
    // The paragraph, tabs and date dialogs; OK applies to the selection (the date replaces it).
    void OnFormatParagraph();
    void OnFormatTabs();
    void OnInsertDateTime();
    // Find and Replace open one window beside the text (the other kind replaces it).
    void OnEditFind();
    void OnEditReplace();
    CFindReplaceDlg* GetFindDialog() const { return m_pFindDlg.get(); }
    // The font dialog on the selection's font; OK applies face, size and effects.
    void OnFormatFont();
    // The clipboard's formats to choose from: rich text, unformatted text, a picture.
    void OnPasteSpecial();
    // An image file chosen by the user goes in at the caret as a picture.
    void OnInsertObject();
    // One-click outputs (40001-40028) of the selection, else the whole text, with the saved file:
    // an empty text, an unsaved document and an output that did not finish are each told once
    // (an output that said why it failed is not told again).
    BOOL OnOneClickOutput(UINT nID);
    void OnUpdateOneClick(CCmdUI* pCmdUI);
    // The document's chosen outputs with the saved file and the text.
    void OnOutputNow();
    // The output sheet on a copy of the document's outputs; OK keeps the copy.
    void OnOutputOptions();
    // A desktop note of the selection, else the whole text.
    void OnSendToNote();
    void OnUpdateSendToNote(CCmdUI* pCmdUI);
    // The selection, else the whole text, as plain text.
    QString GetOutputText() const;
    // The pictures of the selection, else of the whole text, written in order as PNG files into
    // the folder.
    QStringList WriteOutputPictures(const QString& folder) const;
    // The paper: shown and stored; -1 goes back to the last chosen colour (after a preview).
    void SetPaperColor(COLORREF colour);
    // The ribbon's choice becomes the paper and the last chosen colour.
    void OnPaperColor();
    // The stored paper colour (grey 208 when none, or when the value is no colour).
    static COLORREF StoredPaperColor();
    COLORREF GetLastPaperColor() const { return m_crLastPaper; }
    COLORREF GetPaperColor() const { return RGB(m_crPaper.red(), m_crPaper.green(), m_crPaper.blue()); }
    // The whole text drawn into the rectangle (0, 0, width, height) of the image, on the paper,
    // laid out at that width at the image's resolution (96 pixels an inch: 15 twips a pixel).
    // FALSE when nothing could be drawn.
    BOOL RenderToDC(QImage& image, int width, int height) const;
    // The text or the paper changed: the image editor's active view is told, at most once in
    // kNoticeMs while typing goes on, and once more after the last change.
    void OnTextChange();
    static constexpr int kNoticeMs = 100;
    void OnInitialUpdate() override;

    // The text's context menu at the screen point; false (nothing shown) in a frame without the
    // pack's menus.
    bool ShowContextMenu(const QPoint& global);

    // The image at the caret, at its own size (PNG inside the RTF); FALSE for none.
    BOOL InsertPicture(const QImage& image);
    void OnUpdateEditCommand(CCmdUI* pCmdUI);

    CHARFORMAT2 m_defTextCharFormat;
    CHARFORMAT2 m_defCharFormat;
    PARAFORMAT2 m_defParaFormat;
    QColor m_crPaper{242, 242, 100};
    COLORREF m_crLastPaper = 0x64F2F2;

protected:
    QWidget* CreateViewWidget(QWidget* parent) override;
    void OnDestroy() override;
    LRESULT OnPrinterChangedMsg(WPARAM, LPARAM);

private:
    static void LoadDefaultCharFormat(CHARFORMAT2& cf, UINT nFaceId);
    CBCGPRibbonBaseElement* FindRibbonElement(UINT nID) const;
    // The document's modified flag follows the text's modified mark.
    void followModifiedMark();
    void ShowPaper(COLORREF colour);

    // Tells the image editor's active view, when there is one; never makes the editor.
    void NotifyImageEditor() const;
    // When the first change not yet told and the last change were made (steady clock, ms): the
    // image editor groups typing into undo steps by these, not by when it gets to draw.
    qint64 m_firstUntold = 0;
    qint64 m_lastChange = 0;

    QTextEdit* m_pEdit = nullptr;
    IWordPadViewHost* m_pHost = nullptr;
    QTimer* m_pNotice = nullptr;
    std::unique_ptr<CFindReplaceDlg> m_pFindDlg;
    int m_nWordWrap = 1;
    bool m_bPrinting = false;
};
