/*
 * Edits m_cursor and the three m_highlights through controls described in one kit::Table. A change
 * arrives through an Action of the table, through OnCommand or through WindowProc, and each of
 * these leads to OnChanged, which takes the values with UpdateData and calls Refresh if that
 * succeeds. Refresh checks the cursor and repaints the preview buttons, which call back into
 * DrawCursorPreview and DrawHighlightPreview. One index, 0 to 2, selects a section's ids in
 * kSections, its title, its highlight and its size group, so these arrays must keep the same
 * order.
 */
#include "pages/CDlgVideoFilterCursor.h"

#include "controls/Ids.h"
#include "controls/PreviewButtons.h"
#include "controls/ReflectControls.h"
#include "capturewindows/CaptureTimeDialogs.h"
#include "imaging/FCObjImage.h"
#include "pages/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/GdiplusImage.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPEdit.h"
#include "resources/StringTable.h"

#include <QPainter>

using dialog_ids::IDS_CURSOR_FILE_FILTER;
using dialog_ids::IDS_CURSOR_LOAD_FAILED;
using pages_ids::IDS_OTHER_COLORS;

namespace {

constexpr UINT IDS_AUTOMATIC = 15260;
constexpr UINT IDS_IMAGE_FILE_FILTER = 521;
// A COLORREF holds blue in its third byte (0x00BBGGRR), so this is pure blue, not red.
constexpr COLORREF kAutomaticShapeColour = 0xFF0000;

// The highlight shapes, in the order of their index.
const char* const kShapeNames[] = {
    "Square",      "Bar",        "Rounded square", "Triangle right", "Triangle left",
    "Triangle up", "Triangle down", "Octagon",     "Diamond",        "Pentagon",
    "Hexagon",     "Circle",     "Rings",          "Disc",           "Star",
    "Cross",       "Arrow",      "Arrow 2",        "Arrow 3",        "Arrow 4",
};

const char* const kSectionTitles[3] = {"Highlight in the capture", "Highlight mouse Left-Click",
                                       "Highlight mouse Right-Click"};

} // namespace

CDlgVideoFilterCursor::CDlgVideoFilterCursor(CWnd* pParent) : CBCGPDialog(IDD, pParent) {}

BOOL CDlgVideoFilterCursor::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Cursor Setup"));
    // The groups are bound to longs of the dialog, not to the highlights; DoDataExchange carries
    // the values between the two.
    m_alpha.group.SetControlIds(IDC_ALPHA_EDIT, IDC_ALPHA_SPIN, IDC_ALPHA_SLIDER);
    m_alpha.group.Bind(&m_alpha.value, 0, 100);
    for (size_t i = 0; i < 3; ++i) {
        m_sizes[i].group.SetControlIds(kSections[i].size[0], kSections[i].size[1], kSections[i].size[2]);
        m_sizes[i].group.Bind(&m_sizes[i].value, 0, 100);
    }
    auto changed = [this] { OnChanged(); };
    const CCursorOptions* c = &m_cursor;
    // Returns a test that is run later, not now. It holds a pointer to m_cursor, so it sees the
    // method chosen at that moment, and the pointer stays good because m_cursor is a member of the
    // dialog.
    auto cursorIs = [c](int method) { return [c, method] { return c->CursorMethod == method; }; };
    auto fileEdit = [](int id, const QString& name, const char* ext, UINT filter) {
        return kit::Custom<CBCGPEdit>(id, name).Setup([ext, filter](CBCGPEdit* edit) {
            edit->EnableFileBrowseButton(ext, LoadStringText(filter));
        });
    };
    // Lays out a label, edit, spin box and slider under the ids already given to the group, so
    // SetControlIds must have run before. The controls' names come from the label: "Size:" gives
    // "Size", "Size spin" and "Size slider".
    auto valueGroup = [](Group& g, const QString& label) {
        const QString name = kit::PlainCaption(label).remove(':').trimmed();
        return kit::Table{
            kit::Label(label),
            kit::Custom<CReflectEdit>(g.group.m_nEditId, name).Beside().MaxWidth(60),
            kit::Custom<CReflectSpin>(g.group.m_nSpinId, name + " spin").Beside().MaxWidth(22),
            kit::Custom(g.group.m_nSliderId, [](QWidget* parent) -> QWidget* {
                return new CReflectSlider(Qt::Horizontal, parent);
            }, name + " slider").Beside().Width(120),
        };
    };
    kit::Table rows = {
        kit::Group("Cursor in the capture"),
            kit::Radio(IDC_NO_CURSOR, "Do not include cursor in the capture").Span(3)
                .Bind(kit::Choice(m_cursor.CursorMethod)).Action(changed),
            kit::Radio(IDC_ACTUAL_CURSOR, "&Actual cursor").Span(3).Action(changed),
            kit::Radio(IDC_STANDARD_CURSOR, "&Custom cursor").Action(changed),
            kit::Combo(IDC_CURSOR_LIST, StandardCursorNames(), "Standard cursors").Beside()
                .Bind(kit::Index(m_cursor.CursorID)).Action(changed).EnableWhen(cursorIs(CCursorOptions::StandardCursor)),
            kit::Radio(IDC_FILE_CURSOR, "Cursor &File").Action(changed),
            fileEdit(IDC_CURSOR_FILE, "Cursor file", "cur", IDS_CURSOR_FILE_FILTER).Beside()
                .Bind(kit::Text(m_cursor.CursorFile)).EnableWhen(cursorIs(CCursorOptions::FileCursor)),
            kit::Custom<CDrawnPreviewButton>(IDC_CURSOR_PREVIEW, "Cursor preview").Align(Qt::AlignLeft)
                .Setup([this](CDrawnPreviewButton* b) {
                    b->setMinimumSize(64, 64);
                    b->SetDrawing([this](CDC& dc, int w, int h) { DrawCursorPreview(dc, w, h); });
                }),
        kit::End(),
    };
    QStringList shapes;
    for (const char* name : kShapeNames)
        shapes << name;
    for (int i = 0; i < 3; ++i) {
        const SectionIds& ids = kSections[size_t(i)];
        // The rows keep this pointer in their bindings and tests. It points into a member array of
        // fixed size, so it stays valid while the dialog exists.
        CHighlightOptions* h = &m_highlights[size_t(i)];
        auto modeIs = [h](std::initializer_list<int> modes) {
            // The list is copied into a vector because the array behind an initializer_list lives
            // only until the end of the call, while the returned test runs much later.
            const std::vector<int> on(modes);
            return [h, on] { return std::find(on.begin(), on.end(), h->Highlight) != on.end(); };
        };
        rows.push_back(kit::Group(kSectionTitles[i]));
        // Highlight is 0 for off, 1 for a shape and 2 for a file, which is the order of the
        // section's three radios; the modeIs tests and DrawHighlightPreview rely on these numbers.
        rows.push_back(kit::Radio(ids.off, i == 0 ? "Do not include highlight in the capture" : "Do not highlight")
                           .Span(4).Bind(kit::Choice(h->Highlight)).Action(changed));
        rows.push_back(kit::Radio(ids.shape, "&Custom shape").Action(changed));
        rows.push_back(kit::Combo(ids.shapes, shapes, "Shape").Beside().Bind(kit::Index(h->IdShape))
                           .Action(changed).EnableWhen(modeIs({1})));
        rows.push_back(kit::Custom<CBCGPColorButton>(ids.colour, "Shape color").Beside()
                           .EnableWhen(modeIs({1}))
                           .Setup([](CBCGPColorButton* button) {
                               // Automatic gives the button a choice that stands for
                               // kAutomaticShapeColour; DoDataExchange turns it into that colour
                               // when it saves.
                               button->EnableAutomaticButton(LoadStringText(IDS_AUTOMATIC), kAutomaticShapeColour);
                               button->EnableOtherButton(LoadStringText(IDS_OTHER_COLORS));
                               button->SetColumnsNumber(10);
                           }));
        for (kit::Control& row : valueGroup(m_sizes[size_t(i)], "Size:")) {
            row.EnableWhen(modeIs({1}));
            rows.push_back(std::move(row));
        }
        // Only the highlight in the capture has an opacity row. It is enabled for a picture file
        // as well as for a shape, while the size applies to a shape alone.
        if (i == 0)
            for (kit::Control& row : valueGroup(m_alpha, "Highlight Opacity:")) {
                row.EnableWhen(modeIs({1, 2}));
                rows.push_back(std::move(row));
            }
        rows.push_back(kit::Radio(ids.file, "File:").Action(changed));
        rows.push_back(fileEdit(ids.path, "Highlight file", "png", IDS_IMAGE_FILE_FILTER).Beside().Span(3)
                           .Bind(kit::Text(h->HighlightFile)).EnableWhen(modeIs({2})));
        rows.push_back(kit::Custom<CDrawnPreviewButton>(ids.preview, QString(kSectionTitles[i]) + " preview")
                           .Align(Qt::AlignLeft)
                           .Setup([this, i](CDrawnPreviewButton* b) {
                               b->setMinimumSize(64, 64);
                               // The section number is captured by value, because the drawing runs
                               // long after the loop variable is gone.
                               b->SetDrawing([this, i](CDC& dc, int w, int h) { DrawHighlightPreview(i, dc, w, h); });
                           }));
        rows.push_back(kit::End());
    }
    rows.push_back(kit::Buttons(kit::Ok | kit::Cancel));
    kit::Build(this, std::move(rows));
    // The colour buttons show the highlights' colours before the first exchange.
    for (size_t i = 0; i < 3; ++i)
        if (auto* button = dynamic_cast<CBCGPColorButton*>(GetDlgItem(kSections[i].colour)))
            button->SetColor(m_highlights[i].ShapeColor & 0xFFFFFF);
    const BOOL result = CBCGPDialog::OnInitDialog();
    UpdateData(FALSE);
    // Refresh also runs on opening, so a chosen cursor that cannot be loaded is reported at once
    // and not only after a change.
    Refresh();
    return result;
}

// Moves opacity, sizes and colours between the highlights and their controls. The longs bound to
// the groups are loaded from the highlights first in both directions; when saving, the groups then
// overwrite them with what the controls show.
void CDlgVideoFilterCursor::DoDataExchange(CDataExchange* pDX)
{
    m_alpha.value = m_highlights[0].Alpha;
    for (size_t i = 0; i < 3; ++i)
        m_sizes[i].value = m_highlights[i].ShapeSize;
    if (pDX->m_bSaveAndValidate) {
        // The values shown, read back before the groups take them.
        m_alpha.group.DoDataExchange(pDX);
        // The first group that fails stops the others, and the return below comes before any
        // highlight is written, so a bad number leaves opacity, sizes and colours as they were.
        for (Group& g : m_sizes)
            if (!pDX->m_bFailed)
                g.group.DoDataExchange(pDX);
        if (pDX->m_bFailed)
            return;
        m_highlights[0].Alpha = int(m_alpha.value);
        for (size_t i = 0; i < 3; ++i) {
            m_highlights[i].ShapeSize = int(m_sizes[i].value);
            if (auto* button = dynamic_cast<CBCGPColorButton*>(GetDlgItem(kSections[i].colour))) {
                COLORREF c = button->GetColor();
                // CLR_AUTOMATIC is a marker and not a colour, so it is replaced by the button's
                // automatic colour before the low three bytes are stored. With a stored 0x80112233
                // and automatic 0xFF0000 the result is 0x80FF0000.
                if (c == CLR_AUTOMATIC)
                    c = button->GetAutomaticColor();
                // The colour's top byte is the highlight's own.
                m_highlights[i].ShapeColor = (m_highlights[i].ShapeColor & 0xFF000000) | (c & 0xFFFFFF);
            }
        }
    } else {
        m_alpha.group.DoDataExchange(pDX);
        for (Group& g : m_sizes)
            g.group.DoDataExchange(pDX);
        for (size_t i = 0; i < 3; ++i)
            if (auto* button = dynamic_cast<CBCGPColorButton*>(GetDlgItem(kSections[i].colour)))
                button->SetColor(m_highlights[i].ShapeColor & 0xFFFFFF);
    }
}

// The colour buttons and the file edits have no Action in the table, so their notifications are
// caught here by id and code. Everything else goes on to the base class.
BOOL CDlgVideoFilterCursor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LOWORD(wParam));
    const UINT code = HIWORD(wParam);
    for (const SectionIds& ids : kSections)
        if ((id == ids.colour && code == BN_CLICKED) || (id == ids.path && code == EN_CHANGE)) {
            OnChanged();
            return TRUE;
        }
    if (id == IDC_CURSOR_FILE && code == EN_CHANGE) {
        OnChanged();
        return TRUE;
    }
    return CBCGPDialog::OnCommand(wParam, lParam);
}

LRESULT CDlgVideoFilterCursor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The size and opacity rows have no Action either; a change in their edits reaches the dialog
    // as this message.
    if (message == controls::WM_REFLECT_EDIT_CHANGED) {
        OnChanged();
        return 1;
    }
    return CBCGPDialog::WindowProc(message, wParam, lParam);
}

void CDlgVideoFilterCursor::OnChanged()
{
    // When the exchange fails, Refresh is skipped and the previews keep the picture of the last
    // good values.
    if (UpdateData(TRUE))
        Refresh();
}

void CDlgVideoFilterCursor::Refresh()
{
    // The cursor chosen must be one that can be loaded; the choice stays either way.
    bool loaded = true;
    // No cursor and the actual cursor load nothing here, so they fall to the default and count as
    // loaded.
    switch (m_cursor.CursorMethod) {
    case CCursorOptions::StandardCursor:
        loaded = m_cursor.GetCursorIcon() != nullptr;
        break;
    case CCursorOptions::FileCursor:
        // An empty path counts as a failure before GetCursorIcon is asked.
        loaded = !m_cursor.CursorFile.isEmpty() && m_cursor.GetCursorIcon() != nullptr;
        break;
    default:
        break;
    }
    // The message box is modal, so the previews below are repainted after it has been closed.
    if (!loaded)
        AskMessage(LoadStringText(IDS_CURSOR_LOAD_FAILED), MB_OK | MB_ICONWARNING);
    for (int id : {int(IDC_CURSOR_PREVIEW), kSections[0].preview, kSections[1].preview, kSections[2].preview})
        if (QWidget* preview = GetDlgItem(id))
            preview->repaint();
}

// Draws the cursor with the code of CCursorOptions on a white image of the button's size, then
// copies that image to the surface behind the DC. This needs a DC whose target is a
// Gdiplus::Bitmap; with another target, or if the image cannot be made, nothing is drawn.
void CDlgVideoFilterCursor::DrawCursorPreview(CDC& dc, int width, int height)
{
    auto* target = dynamic_cast<Gdiplus::Bitmap*>(dc.GetTarget());
    if (!target)
        return;
    QImage white(width, height, QImage::Format_ARGB32);
    white.fill(Qt::white);
    FCObjImage image;
    if (!image.FromQImage(white))
        return;
    // A copy is used so that fields changed by InitCursorSize or DrawCursor do not end up in
    // m_cursor, which the caller takes back on OK.
    CCursorOptions cursor = m_cursor;
    cursor.InitCursorSize();
    // The cursor is placed at the middle at scale 1, so a 64 by 64 button draws it at 32, 32.
    cursor.DrawCursor(image, width / 2, height / 2, 1.0f, 1.0f);
    QPainter p(&target->Surface());
    p.drawImage(0, 0, image.ToQImage());
}

void CDlgVideoFilterCursor::DrawHighlightPreview(int section, CDC& dc, int width, int height)
{
    // This is a reference to the edited highlight and not a copy, so what Prepare sets up has to
    // be released again in the same call.
    CHighlightOptions& h = m_highlights[size_t(section)];
    if (h.Highlight == 0)
        return;
    h.Prepare(&dc, width, height);
    if (h.IsPrepared())
        h.Draw(&dc, width / 2, height / 2, 1.0f, 1.0f);
    // Release runs even when Prepare did not succeed, so each paint starts from an unprepared
    // highlight with the shape, size and colour of that moment.
    h.Release();
}
