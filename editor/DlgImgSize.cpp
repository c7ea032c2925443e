/*
 * Keeps four linked fields, width and height in pixels and in percent, in step while the user
 * types. Each change handler reads the fields into the members, computes the others from the
 * starting size and shows them everywhere but in the field being edited. The members therefore
 * change before OK, and a caller should use them only after OK, when the limits have been applied.
 */
#include "editor/DlgImgSize.h"

#include "editor/Ids.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"
#include "platform/framework/Prompts.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace editor_ids;

namespace {

// Rounded to the nearest integer, halves away from zero; a huge typed value stays in range.
int Round(double x)
{
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    return int(std::clamp<double>(std::round(x), INT_MIN, INT_MAX));
}

} // namespace

long long ImageKilobytes(int width, int height)
{
    // Rows are padded to whole 32-bit words, and 256 words make a kilobyte. For 1000 by 1000 that
    // is 750 words a row and 750000 / 256 = 2929; for 10 by 10 it is 80 / 256 = 0, raised to 1.
    const long long kb = (1LL * height * ((1LL * width * 24 + 31) / 32)) / 256;
    return std::max(kb, 1LL);
}

// Sizes below 1 become 1 because the handlers divide by the starting size. The start members copy
// the clamped ones, so they must stay declared after them.
DlgImgSize::DlgImgSize(int nWidth, int nHeight, CWnd* pParent)
    : CDialog(IDD_IMAGE_SIZE, pParent), m_nWidth(std::max(nWidth, 1)),
      m_nHeight(std::max(nHeight, 1)), m_nStartWidth(m_nWidth), m_nStartHeight(m_nHeight)
{
}

BOOL DlgImgSize::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Image Size"));
    // Binds an edit to its member and runs the given handler when it changes.
    auto field = [this](int id, int& value, void (DlgImgSize::*changed)()) {
        return kit::Edit(id).Beside().Bind(kit::Number(value)).Action([this, changed] { (this->*changed)(); });
    };
    kit::Build(this, {
        kit::Label("Width:"),
        field(IDC_SIZE_WIDTH, m_nWidth, &DlgImgSize::OnChangeWidth),
        kit::Label("WScale:").Beside(),
        field(IDC_SIZE_WIDTH_PERCENT, m_nWidthPercent, &DlgImgSize::OnChangeWidthPercent),
        kit::Label("Height:"),
        field(IDC_SIZE_HEIGHT, m_nHeight, &DlgImgSize::OnChangeHeight),
        kit::Label("HScale:").Beside(),
        field(IDC_SIZE_HEIGHT_PERCENT, m_nHeightPercent, &DlgImgSize::OnChangeHeightPercent),
        kit::Check(IDC_SIZE_KEEP_ASPECT, "&Keep Aspect Ratio").Bind(kit::Checked(m_bKeepAspect)),
        kit::Panel(),
            kit::Radio(IDC_SIZE_GOOD, "&Good").Bind(kit::Choice(m_nQuality)),
            kit::Radio(IDC_SIZE_BEST, "&Best").Beside(),
            kit::Stretch().Beside(),
        kit::End(),
        kit::Buttons(kit::Ok | kit::Cancel),
    });
    return CDialog::OnInitDialog();
}

// Every field is read, not just the edited one, so that the members match the screen before
// anything is computed. Empty or non-numeric text leaves its member at the last good value.
bool DlgImgSize::ReadQuietly(int changedId)
{
    const std::pair<int, int*> fields[] = {{IDC_SIZE_WIDTH, &m_nWidth},
                                           {IDC_SIZE_HEIGHT, &m_nHeight},
                                           {IDC_SIZE_WIDTH_PERCENT, &m_nWidthPercent},
                                           {IDC_SIZE_HEIGHT_PERCENT, &m_nHeightPercent}};
    bool changedIsNumber = false;
    for (const auto& [id, value] : fields) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
        bool ok = false;
        const int v = edit ? edit->text().trimmed().toInt(&ok) : 0;
        if (ok)
            *value = v;
        if (id == changedId)
            changedIsNumber = ok;
    }
    if (auto* keep = qobject_cast<QCheckBox*>(GetDlgItem(IDC_SIZE_KEEP_ASPECT)))
        m_bKeepAspect = keep->isChecked() ? 1 : 0;
    return changedIsNumber;
}

void DlgImgSize::ShowValues(int changedId)
{
    const std::pair<int, int> fields[] = {{IDC_SIZE_WIDTH, m_nWidth},
                                          {IDC_SIZE_HEIGHT, m_nHeight},
                                          {IDC_SIZE_WIDTH_PERCENT, m_nWidthPercent},
                                          {IDC_SIZE_HEIGHT_PERCENT, m_nHeightPercent}};
    for (const auto& [id, value] : fields)
        if (id != changedId)
            if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
                edit->setText(QString::number(value));
}

void DlgImgSize::OnChangeWidth()
{
    if (!ReadQuietly(IDC_SIZE_WIDTH))
        return;
    m_nWidthPercent = Round(m_nWidth * 100.0 / m_nStartWidth);
    if (m_bKeepAspect) {
        m_nHeightPercent = m_nWidthPercent;
        // Computed from the pixels, not the rounded percent: from 800 by 600 a width of 333 shows
        // 42 %, and the height is 249.75, rounded to 250, where 42 % would give 252.
        m_nHeight = Round(double(m_nStartHeight) * m_nWidth / m_nStartWidth);
    }
    ShowValues(IDC_SIZE_WIDTH);
}

// The mirror of OnChangeWidth: from 800 by 600 a height of 150 gives 25 % and, with the ratio
// kept, a width of 200.
void DlgImgSize::OnChangeHeight()
{
    if (!ReadQuietly(IDC_SIZE_HEIGHT))
        return;
    m_nHeightPercent = Round(m_nHeight * 100.0 / m_nStartHeight);
    if (m_bKeepAspect) {
        m_nWidthPercent = m_nHeightPercent;
        m_nWidth = Round(double(m_nStartWidth) * m_nHeight / m_nStartHeight);
    }
    ShowValues(IDC_SIZE_HEIGHT);
}

void DlgImgSize::OnChangeWidthPercent()
{
    if (!ReadQuietly(IDC_SIZE_WIDTH_PERCENT))
        return;
    // The percent is always of the starting size, so repeated edits do not build on each other: 50
    // and then 100 gives the first size back.
    m_nWidth = Round(m_nStartWidth * m_nWidthPercent / 100.0);
    if (m_bKeepAspect) {
        m_nHeightPercent = m_nWidthPercent;
        m_nHeight = Round(m_nStartHeight * m_nWidthPercent / 100.0);
    }
    ShowValues(IDC_SIZE_WIDTH_PERCENT);
}

void DlgImgSize::OnChangeHeightPercent()
{
    if (!ReadQuietly(IDC_SIZE_HEIGHT_PERCENT))
        return;
    m_nHeight = Round(m_nStartHeight * m_nHeightPercent / 100.0);
    if (m_bKeepAspect) {
        m_nWidthPercent = m_nHeightPercent;
        m_nWidth = Round(m_nStartWidth * m_nHeightPercent / 100.0);
    }
    ShowValues(IDC_SIZE_HEIGHT_PERCENT);
}

void DlgImgSize::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Tested before the clamp, which would otherwise turn 0 or a negative size into 1 without a
    // word.
    if (m_nWidth <= 0 || m_nHeight <= 0) {
        AfxMessageBox(IDS_SIZE_NOT_POSITIVE, MB_ICONWARNING);
        return;
    }
    m_nWidth = std::clamp(m_nWidth, 1, kMaxLayerSide);
    m_nHeight = std::clamp(m_nHeight, 1, kMaxLayerSide);
    // Each side may be within its limit and the image still too big: 10000 by 7000 takes 7500 *
    // 7000 / 256 = 205078, above 204800. Measuring after the clamp judges the size that would
    // really be used.
    if (ImageKilobytes(m_nWidth, m_nHeight) > kMaxLayerKilobytes) {
        AfxMessageBox(IDS_SIZE_TOO_BIG, MB_ICONWARNING);
        return;
    }
    // Puts the clamped sizes back into the fields before closing.
    UpdateData(FALSE);
    EndDialog(IDOK);
}
