#pragma once
// What the editor document tests share: image files made on disk, a view that records the hints,
// an update element that records what its handler set, and the pixels of a canvas.

#include "drawing/DrawStyles.h"
#include "editor/CPainterDoc.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CView.h"

#include <QImage>
#include <QString>

#include <vector>

namespace editortest {

// A document the test owns (not deleted when its last view goes).
class TestDoc : public CPainterDoc
{
public:
    TestDoc() { m_bAutoDelete = FALSE; }
};

// Records every hint the document sends.
class HintLog : public CView
{
public:
    explicit HintLog(CDocument& doc) : m_doc(doc) { doc.AddView(this); }
    ~HintLog() override { m_doc.RemoveView(this); }
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(int(hint)); }
    std::vector<int> hints;

private:
    CDocument& m_doc;
};

// An update element without a widget: remembers what the handler set.
class RecordingCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn = TRUE) override
    {
        enabled = bOn != FALSE;
        CCmdUI::Enable(bOn);
    }
    void SetCheck(int nCheck = 1) override { checked = nCheck; }
    bool enabled = true;
    int checked = -1;
};

// Whether the document enables the command (its update handler, else whether it has one).
bool IsEnabled(CCmdTarget& target, UINT id);
int CheckOf(CCmdTarget& target, UINT id);
// Runs the command through the document's message map; false when nobody handled it.
bool RunCommand(CCmdTarget& target, UINT id);

// A 32-bit picture saved where the path says (type by extension).
void SaveImage(const QImage& image, const QString& path);
// w x h, colour (x * 4, y * 5, 128) with alpha x * 4: a ramp across.
QImage AlphaRamp(int w, int h);
QImage Solid(int w, int h, QRgb argb);

// The canvas flattened as the document saves it, bytes of rows top first.
std::vector<BYTE> Flattened(const CPainterDoc& doc, DWORD background, int alpha);
// The pixels of an image, rows top first, 32 bits.
std::vector<BYTE> PixelsOf(const FCObjImage& img);
// The pixel at (x, y) as 0xAARRGGBB.
DWORD Px(const FCObjImage& img, int x, int y);
QString FileText(const QString& path);
// A shape style that fills with one colour (0xAARRGGBB), without outline, shadow or smoothing.
ObjStyle FlatStyle(Gdiplus::ARGB fill);

} // namespace editortest
