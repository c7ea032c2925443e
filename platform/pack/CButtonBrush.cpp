/*
 * Lets the user choose a solid, hatch, gradient or texture fill from a colour button whose menu
 * can open a dialog. The button owns a copy of its brush and paints its swatch from it. The dialog
 * unpacks a brush into plain fields, its controls change those fields, and CreateBrush makes a new
 * brush from them, which the button copies when the dialog ends with OK. Swatch, pattern icons and
 * sample share one painting helper.
 */
#include "platform/pack/CButtonBrush.h"

#include "platform/framework/DialogKit.h"
#include "platform/framework/Prompts.h"
#include "platform/gdiplus/GdiplusGraphics.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Gdiplus;

namespace {

Color argbOf(COLORREF c)
{
    return Color(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF refOf(const Color& c)
{
    // COLORREF has no room for alpha, so a half transparent colour comes back opaque once it has
    // passed through here and argbOf.
    return RGB(c.GetR(), c.GetG(), c.GetB());
}

// Paints a brush over a rectangle of the size given, as the drawing layer would.
QImage paintBrush(const Brush* brush, QSize size)
{
    Bitmap bmp(size.width(), size.height());
    Graphics g(&bmp);
    // The white ground is what a null brush leaves visible, and what shows through the transparent
    // parts of a brush.
    g.Clear(Color(0xFFFFFFFF));
    if (brush)
        g.FillRectangle(brush, 0, 0, size.width(), size.height());
    return bmp.ToQImage();
}

// The position in this list is the LinearGradientMode value: the combo box index is cast to it, so
// the order must not change.
const char* const kGradientModes[] = {"Horizontal", "Vertical", "Diagonal down", "Diagonal up"};

} // namespace

// The button.

CButtonBrush::CButtonBrush(QWidget* parent) : CBCGPColorButton(parent)
{
    // A null brush means the automatic colour, which gives the button a brush to paint from the
    // start.
    SetBrush(nullptr);
}

CButtonBrush::~CButtonBrush() = default;

void CButtonBrush::EnableFillEffectButton(const QString& label, BOOL bEnable)
{
    // An empty label is the off state: AddExtraEntries adds no entry for it.
    m_strFillEffect = bEnable ? label : QString();
}

void CButtonBrush::SetBrush(const Brush* brush)
{
    if (brush) {
        // The button keeps a copy, so the caller still owns the brush it passed; EditFillEffect
        // frees its own on return.
        m_brush.reset(brush->Clone());
        // Only a solid brush has one colour to report. For the other kinds m_color keeps the value
        // it had.
        if (brush->GetType() == BrushTypeSolidColor) {
            Color c;
            static_cast<const SolidBrush*>(brush)->GetColor(&c);
            m_color = refOf(c);
        }
    } else {
        m_brush = std::make_unique<SolidBrush>(argbOf(m_automatic));
        // The brush holds the actual automatic colour while m_color holds the marker, so the
        // choice of "automatic" is not lost.
        m_color = CLR_AUTOMATIC;
    }
    update();
}

void CButtonBrush::AddExtraEntries(QMenu* menu)
{
    if (m_strFillEffect.isEmpty())
        return;
    QAction* a = menu->addAction(m_strFillEffect);
    QObject::connect(a, &QAction::triggered, this, [this] {
        // The owner is told only when a new brush was set, not when the dialog was cancelled.
        if (EditFillEffect())
            NotifyOwner(this);
    });
}

BOOL CButtonBrush::EditFillEffect()
{
    CFillEffectDialog dlg(m_brush.get(), pack::OwnerWnd(this));
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The result is null when the Texture kind was accepted without a picture; the button then
    // keeps its old brush and reports FALSE.
    std::unique_ptr<Brush> brush = dlg.CreateBrush();
    if (!brush)
        return FALSE;
    SetBrush(brush.get());
    return TRUE;
}

void CButtonBrush::paintEvent(QPaintEvent* e)
{
    // Calls QPushButton directly and so passes over CBCGPColorButton's painting; the swatch below
    // is drawn from the brush instead of from a single colour.
    QPushButton::paintEvent(e);
    QPainter p(this);
    const QRect swatch = rect().adjusted(6, 6, -6, -6);
    // A button 12 pixels wide or high, or less, has nothing left after the margins of 6 on each
    // side, and no bitmap must be made for it.
    if (swatch.isEmpty())
        return;
    p.drawImage(swatch.topLeft(), paintBrush(m_brush.get(), swatch.size()));
    p.setPen(palette().color(QPalette::WindowText));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height: for a swatch 20
    // wide, a rectangle of 19 puts the frame exactly on its edge.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

// A colour from the grid or the colour dialog is a solid brush.
void CButtonBrush::choose(COLORREF color)
{
    // CLR_AUTOMATIC is a marker and not a colour, so the brush gets the real value, while the base
    // class is still passed the marker. Whatever hatch, gradient or texture was set before is
    // replaced.
    m_brush = std::make_unique<SolidBrush>(argbOf(color == CLR_AUTOMATIC ? m_automatic : color));
    CBCGPColorButton::choose(color);
}

// The dialog.

CFillEffectDialog::CFillEffectDialog(const Brush* initial, CWnd* pParent) : CDialog(0, pParent)
{
    load(initial);
}

CFillEffectDialog::~CFillEffectDialog() = default;

void CFillEffectDialog::load(const Brush* brush)
{
    // Without a brush, as with a kind not handled below, the fields keep their defaults.
    if (!brush)
        return;
    Color a, b;
    switch (brush->GetType()) {
    case BrushTypeSolidColor:
        m_nKind = Solid;
        static_cast<const SolidBrush*>(brush)->GetColor(&a);
        m_clrFore = refOf(a);
        break;
    case BrushTypeHatchFill: {
        auto* h = static_cast<const HatchBrush*>(brush);
        m_nKind = Hatch;
        m_nHatch = int(h->GetHatchStyle());
        h->GetForegroundColor(&a);
        h->GetBackgroundColor(&b);
        m_clrFore = refOf(a);
        m_clrBack = refOf(b);
        break;
    }
    case BrushTypeLinearGradient: {
        Color pair[2];
        static_cast<const LinearGradientBrush*>(brush)->GetLinearColors(pair);
        m_nKind = Gradient;
        m_clrFore = refOf(pair[0]);
        m_clrBack = refOf(pair[1]);
        break;
    }
    case BrushTypeTextureFill: {
        // GetImage hands over an image that the caller must delete, hence the owning pointer.
        std::unique_ptr<Image> img(static_cast<const TextureBrush*>(brush)->GetImage());
        m_nKind = Texture;
        if (img)
            m_texture = img->ToQImage();
        break;
    }
    default:
        break;
    }
}

std::unique_ptr<Brush> CFillEffectDialog::CreateBrush() const
{
    switch (m_nKind) {
    case Hatch:
        // The fields are plain integers, so they are brought into range before the cast: a hatch
        // of -1 becomes 0, and a gradient mode of 7 becomes 3.
        return std::make_unique<HatchBrush>(HatchStyle(qBound(0, m_nHatch, int(HatchStyleMax))),
                                            argbOf(m_clrFore), argbOf(m_clrBack));
    case Gradient:
        // The gradient is laid over a fixed square of 100 by 100, not over the shape that will be
        // filled.
        return std::make_unique<LinearGradientBrush>(
            RectF(0, 0, 100, 100), argbOf(m_clrFore), argbOf(m_clrBack),
            LinearGradientMode(qBound(0, m_nGradientMode, 3)));
    case Texture: {
        // Callers must expect null here: EditFillEffect tests for it, and paintBrush then leaves
        // the ground white.
        if (m_texture.isNull())
            return nullptr;
        Bitmap bmp(m_texture);
        return std::make_unique<TextureBrush>(&bmp);
    }
    default:
        return std::make_unique<SolidBrush>(argbOf(m_clrFore));
    }
}

QImage CFillEffectDialog::RenderPreview(QSize size) const
{
    std::unique_ptr<Brush> brush = CreateBrush();
    // With the fixed square of CreateBrush, a sample 94 pixels wide would end about 94 percent of
    // the way to the second colour.
    if (m_nKind == Gradient && brush) {
        // The gradient spans the preview.
        brush = std::make_unique<LinearGradientBrush>(
            RectF(0, 0, REAL(size.width()), REAL(size.height())), argbOf(m_clrFore),
            argbOf(m_clrBack), LinearGradientMode(qBound(0, m_nGradientMode, 3)));
    }
    return paintBrush(brush.get(), size);
}

BOOL CFillEffectDialog::BrowseTexture()
{
    QString path = m_strTexture;
    if (!AfxPromptFileName(TRUE, path, QStringLiteral("Select Texture"), OFN_FILEMUSTEXIST,
                           QStringLiteral("Pictures (*.png;*.bmp;*.jpg)|*.png;*.bmp;*.jpg||")))
        return FALSE;
    QImage img(path);
    // Fields change only after the picture was read, so a cancelled prompt or a bad file leaves
    // the earlier texture and kind in place.
    if (img.isNull()) {
        AfxMessageBox(QStringLiteral("The picture could not be read."), MB_ICONWARNING);
        return FALSE;
    }
    m_strTexture = path;
    m_texture = img;
    m_nKind = Texture;
    // The label exists only once the tabs are built; before that the path is just stored, and
    // buildTabs shows it later.
    if (m_pTextureName)
        m_pTextureName->setText(path);
    updatePreview();
    return TRUE;
}

QWidget* CFillEffectDialog::CreateDialogWidget(QWidget* parent)
{
    QWidget* w = CDialog::CreateDialogWidget(parent);
    w->setWindowTitle(QStringLiteral("Fill Effect"));
    w->setAccessibleName(QStringLiteral("Fill Effect"));
    return w;
}

QTabWidget* CFillEffectDialog::buildTabs(QWidget* parent, QPushButton*& browse)
{
    m_pTabs = new QTabWidget(parent);
    m_pTabs->addTab(new QLabel(QStringLiteral("One colour: Color 1."), m_pTabs),
                    QStringLiteral("Solid"));

    m_pHatches = new QListWidget(m_pTabs);
    m_pHatches->setAccessibleName(QStringLiteral("Patterns"));
    m_pHatches->setViewMode(QListView::IconMode);
    m_pHatches->setIconSize(QSize(32, 24));
    m_pHatches->setGridSize(QSize(38, 30));
    m_pHatches->setMovement(QListView::Static);
    m_pHatches->setResizeMode(QListView::Adjust);
    // HatchStyleMax is itself a valid style, so the loop includes it. Row i holds style i, which
    // lets the selected row be stored directly as m_nHatch.
    for (int i = 0; i <= int(HatchStyleMax); ++i) {
        HatchBrush sample(HatchStyle(i), Color(0xFF000000), Color(0xFFFFFFFF));
        auto* item = new QListWidgetItem(
            QIcon(QPixmap::fromImage(paintBrush(&sample, QSize(32, 24)))), QString(), m_pHatches);
        item->setToolTip(QStringLiteral("Pattern %1").arg(i + 1));
    }
    m_pHatches->setCurrentRow(m_nHatch);
    m_pTabs->addTab(m_pHatches, QStringLiteral("Pattern"));

    auto* gradient = new QWidget(m_pTabs);
    auto* gForm = new QFormLayout(gradient);
    m_pMode = new QComboBox(gradient);
    m_pMode->setAccessibleName(QStringLiteral("Shading styles"));
    for (const char* name : kGradientModes)
        m_pMode->addItem(QString::fromLatin1(name));
    m_pMode->setCurrentIndex(m_nGradientMode);
    gForm->addRow(QStringLiteral("Shading styles:"), m_pMode);
    m_pTabs->addTab(gradient, QStringLiteral("Gradient"));

    auto* texture = new QWidget(m_pTabs);
    auto* tColumn = new QVBoxLayout(texture);
    m_pTextureName =
        new QLabel(m_strTexture.isEmpty() ? QStringLiteral("(no picture)") : m_strTexture, texture);
    browse = new QPushButton(QStringLiteral("&Other Texture..."), texture);
    browse->setAccessibleName(kit::PlainCaption(browse->text()));
    tColumn->addWidget(m_pTextureName);
    tColumn->addWidget(browse);
    tColumn->addStretch(1);
    m_pTabs->addTab(texture, QStringLiteral("Texture"));
    // Tab index and m_nKind are the same number, here and in the currentChanged handler, so the
    // tabs must be added in the order of the kind constants.
    m_pTabs->setCurrentIndex(m_nKind);
    return m_pTabs;
}

BOOL CFillEffectDialog::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    QPushButton* browse = nullptr;
    // Returns a setup step that stores the button in the member given, captured by reference
    // because the button is made only later, inside kit::Build.
    auto colour = [this](CBCGPColorButton*& button, COLORREF value) {
        return [&button, value](CBCGPColorButton* made) {
            button = made;
            made->EnableOtherButton(QStringLiteral("More Colors..."));
            made->SetColor(value);
        };
    };
    // The tabs hold one kind of fill each; the colours they share stand beside them.
    kit::Build(this, {
        kit::Custom(0, [this, &browse](QWidget* parent) -> QWidget* { return buildTabs(parent, browse); }, "Fill kind")
            .At(0, 0),
        kit::Panel().At(0, 1),
            kit::Label("Color &1:"),
            kit::Custom<CBCGPColorButton>(0, "Color 1").Beside().Setup(colour(m_pFore, m_clrFore)),
            kit::Label("Color &2:"),
            kit::Custom<CBCGPColorButton>(0, "Color 2").Beside().Setup(colour(m_pBack, m_clrBack)),
            kit::Label("Sample:").Span(2),
            kit::Label(0, QString()).Name("Sample").Span(2).Setup([this](QLabel* preview) {
                m_pPreview = preview;
                preview->setFixedSize(96, 96);
                preview->setFrameShape(QFrame::Box);
            }),
            kit::Stretch(),
        kit::End(),
        kit::Buttons(kit::Ok | kit::Cancel).At(1, 0, 1, 2),
    });
    // The stretch settings need the grid that kit::Build has put on the dialog, so they come after
    // it.
    auto* grid = static_cast<QGridLayout*>(dlg->layout());
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    dlg->resize(460, 300);

    QObject::connect(m_pTabs, &QTabWidget::currentChanged, dlg, [this](int i) {
        m_nKind = i;
        updatePreview();
    });
    QObject::connect(m_pHatches, &QListWidget::currentRowChanged, dlg, [this](int r) {
        // Row -1 means that no pattern is current; the last one chosen stays in force.
        if (r >= 0)
            m_nHatch = r;
        updatePreview();
    });
    QObject::connect(m_pMode, &QComboBox::currentIndexChanged, dlg, [this](int i) {
        m_nGradientMode = qMax(0, i);
        updatePreview();
    });
    QObject::connect(browse, &QPushButton::clicked, dlg, [this] { BrowseTexture(); });
    // The colour buttons tell their owner by WM_COMMAND; reading them on every paint is simpler.
    auto readColours = [this] {
        m_clrFore = m_pFore->GetColor();
        m_clrBack = m_pBack->GetColor();
        updatePreview();
    };
    QObject::connect(m_pFore, &QPushButton::clicked, dlg, readColours);
    QObject::connect(m_pBack, &QPushButton::clicked, dlg, readColours);
    // The controls got their starting values before the signals were connected, so no handler has
    // drawn the sample yet.
    updatePreview();
    return CDialog::OnInitDialog();
}

void CFillEffectDialog::updatePreview()
{
    // BrowseTexture may run before the dialog has controls; there is no sample to draw then.
    if (!m_pPreview)
        return;
    if (m_pFore)
        m_clrFore = m_pFore->GetColor() == CLR_AUTOMATIC ? m_clrFore : m_pFore->GetColor();
    if (m_pBack)
        m_clrBack = m_pBack->GetColor() == CLR_AUTOMATIC ? m_clrBack : m_pBack->GetColor();
    // The label is fixed at 96 by 96 with a frame of one pixel on each side, which leaves 94 by 94
    // for the picture.
    m_pPreview->setPixmap(QPixmap::fromImage(RenderPreview(m_pPreview->size() - QSize(2, 2))));
}
