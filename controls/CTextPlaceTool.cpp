/*
 * Places text by typing into a line edit laid over the view, or drags a box through CBoxTool when
 * rich text is on. In the typing case the tool does not begin tracking, and the mouse handlers
 * tell the two cases apart by that. OpenEditor remembers the click point and shows the editor;
 * Enter, Esc, loss of focus, a new click or EndTracking lead to FinishText, which builds the text
 * object and gives it to the view.
 */
#include "controls/CTextPlaceTool.h"

#include "controls/CDrawView.h"
#include "controls/PropertyBarList.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

#include <cmath>

namespace {

// The text style's font at a pixel size.
QFont StyleFont(const ObjTextStyle& style, double pixelSize)
{
    QFont font(style.m_font ? style.m_font->Family().Name() : QString());
    // Qt does not accept a pixel size below 1, which a small zoom could otherwise produce.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    const int s = style.m_font ? style.m_font->GetStyle() : 0;
    font.setBold(s & Gdiplus::FontStyleBold);
    font.setItalic(s & Gdiplus::FontStyleItalic);
    font.setUnderline(s & Gdiplus::FontStyleUnderline);
    return font;
}

double StyleFontSize(const ObjTextStyle& style)
{
    return style.m_font ? double(style.m_font->GetSize()) : 16.0;
}

// The brush's alpha is dropped, and a brush that is not solid leaves the default colour.
QColor StyleColour(const ObjTextStyle& style)
{
    Gdiplus::Color c;
    if (const auto* solid = dynamic_cast<const Gdiplus::SolidBrush*>(style.m_brush.get()))
        solid->GetColor(&c);
    return QColor(c.GetR(), c.GetG(), c.GetB());
}

// Esc in the line ends the typing as Enter does.
class EscapeEnds : public QObject
{
public:
    explicit EscapeEnds(CTextPlaceTool* tool) : m_pTool(tool) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_pTool->FinishText();
            // Esc is consumed here, so it does not travel on to the widgets around the editor.
            return true;
        }
        return false;
    }

private:
    CTextPlaceTool* m_pTool;
};

} // namespace

CTextPlaceTool::CTextPlaceTool(CDrawView* pView) : CBoxTool(pView, CUR_TEXT, BOX_TEXT, 1) {}

CTextPlaceTool::~CTextPlaceTool()
{
    // Going with its view: what was typed is left, not committed into a closing picture.
    delete m_pEditor.data();
}

BOOL CTextPlaceTool::OnLButtonDown(POINT point)
{
    if (m_pView->GetToolSettings().TextStyle.UseRichEdit)
        return CBoxTool::OnLButtonDown(point);
    // The earlier text is committed first, since OpenEditor overwrites both the editor pointer and
    // the point.
    FinishText();
    OpenEditor(point);
    return TRUE;
}

BOOL CTextPlaceTool::OnLButtonUp(POINT point)
{
    if (IsTracking())
        return CBoxTool::OnLButtonUp(point);
    return m_pEditor ? TRUE : FALSE;
}

BOOL CTextPlaceTool::OnMouseMove(POINT point)
{
    if (IsTracking())
        return CBoxTool::OnMouseMove(point);
    return FALSE;
}

void CTextPlaceTool::EndTracking()
{
    CBoxTool::EndTracking();
    FinishText();
}

void CTextPlaceTool::OpenEditor(POINT point)
{
    QWidget* viewport = m_pView->GetViewport();
    if (!viewport)
        return;
    const ObjTextStyle& style = m_pView->GetToolSettings().TextStyle;
    // Client units become widget units: a 16 pixel font at zoom ratio 2 and pixel ratio 2 is typed
    // at 16.
    const double onScreen = ZoomRatio(m_pView->GetZoom()) / m_pView->ClientPixelRatio();
    const QFont font = StyleFont(style, StyleFontSize(style) * onScreen);
    m_ptAt = point;
    auto* edit = new QLineEdit(viewport);
    edit->setAccessibleName(QStringLiteral("Text on the picture"));
    edit->setFrame(false);
    edit->setFont(font);
    edit->setTextMargins(0, 0, 0, 0);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, StyleColour(style));
    pal.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(pal);
    edit->setAutoFillBackground(false);
    edit->setAttribute(Qt::WA_TranslucentBackground);
    const QRect at = m_pView->WidgetRectFromClient(QRect(point.x, point.y, 1, 1));
    const QFontMetrics metrics(font);
    // The line runs to the viewport's right edge but keeps 40 pixels: a click at 780 of 800 gets
    // 40, not 20.
    edit->setGeometry(at.left(), at.top(), std::max(40, viewport->width() - at.left()),
                      metrics.height() + 4);
    edit->installEventFilter(new EscapeEnds(this));
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [this] { FinishText(); });
    // The text bar shows the text as it is typed.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString& text) {
        m_pView->GetToolSettings().TextStyle.Text = text;
        if (CToolDialogBar* bar = GetPropertyBar())
            bar->UpdateData(FALSE);
    });
    m_pEditor = edit;
    edit->show();
    edit->setFocus(Qt::MouseFocusReason);
}

void CTextPlaceTool::FinishText()
{
    if (!m_pEditor || m_bFinishing)
        return;
    // Hiding the editor takes its focus and can emit editingFinished, which calls this method
    // again. The flag and the cleared pointer make that inner call return, so the text is
    // committed once.
    m_bFinishing = true;
    QLineEdit* edit = m_pEditor;
    m_pEditor = nullptr;
    const QString text = edit->text();
    edit->hide();
    // Deletion waits for the event loop because the call may come from the editor's own signal or
    // key event.
    edit->deleteLater();
    m_bFinishing = false;
    if (text.isEmpty())
        return;
    const ObjTextStyle& style = m_pView->GetToolSettings().TextStyle;
    auto obj = std::make_unique<CTextObj>(style);
    obj->GetTextStyle()->Text = text;
    // The box holds the letters on the picture with a little room: a box narrower than its
    // text would wrap it.
    const double size = StyleFontSize(style);
    const QFontMetricsF metrics(StyleFont(style, size));
    // Measured at the unzoomed size, then converted to view units below to match m_ptAt. Text 50
    // wide at size 16 gets 50 + 8 + 4 = 62.
    const POINT box{LONG(std::ceil(metrics.horizontalAdvance(text) + size * 0.5 + 4)),
                    LONG(std::ceil(metrics.lineSpacing() + 4))};
    const POINT onView = ToViewPoint(m_pView->GetZoom(), box);
    obj->UpLeft = m_ptAt;
    obj->DownRight = POINT{m_ptAt.x + onView.x, m_ptAt.y + onView.y};
    m_pView->CommitToolObject(obj.release());
}
