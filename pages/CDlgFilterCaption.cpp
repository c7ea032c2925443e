#include "pages/CDlgFilterCaption.h"

#include "pages/PageControls.h"
#include "platform/framework/DataExchange.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace pagecontrols;

namespace {

const char* const kDateLabels[DateFormatCount] = {
    "Default(Date)->",      "weekday month name->", "weekday month short->", "current locale->",
    "yyyy-M-d->",           "yy-M-d->",             "yy-MM-dd->",            "yyyy-MM-dd->",
    "yyyy MM dd->",         "dddd yyyy MM dd->",    "dd yyyy MM d->"};
const char* const kTimeLabels[TimeFormatCount] = {"H-mm-s->", "HH-mm-ss->", "tt h:mm:ss->",
                                                   "tt hh:mm:ss->"};

void FillFormatCombo(QComboBox* combo, int mode, int count, const char* const* labels)
{
    combo->clear();
    for (int i = 0; i < count; ++i) {
        CNameTemplateComponentDateAndTime stamp;
        stamp.Mode = mode;
        (mode == 0 ? stamp.DateFormat : stamp.TimeFormat) = i;
        QString text;
        stamp.GetText(text);
        combo->addItem(QString::fromLatin1(labels[i]) + text);
    }
}

constexpr std::initializer_list<int> kMethods = {IDC_CAPTION_ASK, IDC_CAPTION_FIXED,
                                                 IDC_CAPTION_AUTOMATIC};
constexpr std::initializer_list<int> kStampModes = {IDC_CAPTION_DATE, IDC_CAPTION_TIME,
                                                    IDC_CAPTION_DATE_TIME, IDC_CAPTION_TIME_DATE};

QComboBox* Combo(CWnd* dlg, QWidget* parent, int id, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setAccessibleName(name);
    dlg->SetDlgItem(id, combo);
    return combo;
}

} // namespace

void FillDateFormatCombo(QComboBox* combo)
{
    FillFormatCombo(combo, 0, DateFormatCount, kDateLabels);
}

void FillTimeFormatCombo(QComboBox* combo)
{
    FillFormatCombo(combo, 1, TimeFormatCount, kTimeLabels);
}

CDlgFilterCaption::CDlgFilterCaption(CWnd* pParent) : CBCGPDialog(IDD_FILTER_CAPTION, pParent) {}

BOOL CDlgFilterCaption::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Caption"));
    auto* column = new QVBoxLayout(dlg);

    auto* method = new QGroupBox(dlg);
    auto* methodGrid = new QGridLayout(method);
    auto* methods = new QButtonGroup(method);
    methodGrid->addWidget(Radio(this, method, methods, IDC_CAPTION_ASK, "As&k for caption"), 0, 0);
    methodGrid->addWidget(Radio(this, method, methods, IDC_CAPTION_FIXED, "&Fixed caption"), 1, 0);
    methodGrid->addWidget(Edit(this, method, IDC_CAPTION_FIXED_TEXT, "Fixed caption text"), 1, 1);
    methodGrid->addWidget(Radio(this, method, methods, IDC_CAPTION_AUTOMATIC, "Auto&matic caption"),
                          2, 0);
    column->addWidget(method);

    auto* parts = new QGroupBox(dlg);
    auto* grid = new QGridLayout(parts);
    grid->addWidget(Check(this, parts, IDC_CAPTION_PREFIX, "Prefix"), 0, 0);
    grid->addWidget(new QLabel("Text:", parts), 0, 1);
    grid->addWidget(Edit(this, parts, IDC_CAPTION_PREFIX_TEXT, "Text:"), 0, 2, 1, 3);
    grid->addWidget(Check(this, parts, IDC_CAPTION_DATETIME, "Date/Time"), 1, 0);
    auto* stampModes = new QButtonGroup(parts);
    const char* const modeTexts[] = {"Date", "Time", "Date Time", "Time Date"};
    int i = 0;
    for (int id : kStampModes) {
        grid->addWidget(Radio(this, parts, stampModes, id, modeTexts[i]), 1, 1 + i);
        ++i;
    }
    grid->addWidget(new QLabel("Date Format:", parts), 2, 1);
    grid->addWidget(Combo(this, parts, IDC_CAPTION_DATE_FORMAT, "Date Format:"), 2, 2, 1, 3);
    grid->addWidget(new QLabel("Time Format:", parts), 3, 1);
    grid->addWidget(Combo(this, parts, IDC_CAPTION_TIME_FORMAT, "Time Format:"), 3, 2, 1, 3);
    grid->addWidget(Check(this, parts, IDC_CAPTION_NUMBER, "Automatic Number"), 4, 0);
    grid->addWidget(new QLabel("Start at:", parts), 4, 1);
    grid->addWidget(Edit(this, parts, IDC_CAPTION_START, "Start at:"), 4, 2);
    auto* spin = new QSpinBox(parts);
    spin->setRange(0, INT_MAX);
    spin->setAccessibleName(QStringLiteral("Start at spin"));
    SetDlgItem(IDC_CAPTION_START_SPIN, spin);
    grid->addWidget(spin, 4, 3);
    QComboBox* digits = Combo(this, parts, IDC_CAPTION_DIGITS, "Digits");
    for (int d = 1; d <= 9; ++d)
        digits->addItem(QString::number(d));
    grid->addWidget(digits, 4, 4);
    column->addWidget(parts);

    auto* sample = new QFormLayout;
    QLineEdit* sampleEdit = Edit(this, dlg, IDC_CAPTION_SAMPLE, "Sample:");
    sampleEdit->setReadOnly(true);
    sample->addRow("Sample:", sampleEdit);
    column->addLayout(sample);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, [this] { OnCancel(); });

    FillDateFormatCombo(qobject_cast<QComboBox*>(GetDlgItem(IDC_CAPTION_DATE_FORMAT)));
    FillTimeFormatCombo(qobject_cast<QComboBox*>(GetDlgItem(IDC_CAPTION_TIME_FORMAT)));
    for (int id : kMethods)
        QObject::connect(qobject_cast<QAbstractButton*>(GetDlgItem(id)), &QAbstractButton::clicked,
                         dlg, [this] { OnChanged(false); });
    for (int id : kStampModes)
        QObject::connect(qobject_cast<QAbstractButton*>(GetDlgItem(id)), &QAbstractButton::clicked,
                         dlg, [this] { OnChanged(false); });
    for (int id : {IDC_CAPTION_PREFIX, IDC_CAPTION_DATETIME, IDC_CAPTION_NUMBER})
        QObject::connect(qobject_cast<QAbstractButton*>(GetDlgItem(id)), &QAbstractButton::clicked,
                         dlg, [this] { OnChanged(true); });
    for (int id : {IDC_CAPTION_DATE_FORMAT, IDC_CAPTION_TIME_FORMAT})
        QObject::connect(qobject_cast<QComboBox*>(GetDlgItem(id)), &QComboBox::activated, dlg,
                         [this] { OnChanged(false); });
    QObject::connect(digits, &QComboBox::activated, dlg, [this] { OnChanged(true); });
    QObject::connect(qobject_cast<QLineEdit*>(GetDlgItem(IDC_CAPTION_START)),
                     &QLineEdit::textEdited, dlg, [this] { OnChanged(true); });
    QObject::connect(spin, &QSpinBox::valueChanged, dlg, [this, spin](int value) {
        if (!spin->hasFocus())
            return;
        qobject_cast<QLineEdit*>(GetDlgItem(IDC_CAPTION_START))->setText(QString::number(value));
        OnChanged(true);
    });

    const BOOL result = CBCGPDialog::OnInitDialog();
    Initialized = 1;
    UpdateData(FALSE);
    RefreshControls();
    return result;
}

void CDlgFilterCaption::DoDataExchange(CDataExchange* pDX)
{
    CNameTemplate& t = m_Template;
    // A method outside the three radios (3, an older fixed name) stays unless one is ticked.
    int method = t.FileNamingMethod;
    DDX_Radio(pDX, kMethods, method);
    if (pDX->m_bSaveAndValidate && method >= 0)
        t.FileNamingMethod = method;
    DDX_Text(pDX, IDC_CAPTION_FIXED_TEXT, t.Filename);
    DDX_Check(pDX, IDC_CAPTION_PREFIX, t.ComponentEnabled[CNameTemplate::SlotPrefix]);
    DDX_Text(pDX, IDC_CAPTION_PREFIX_TEXT, t.Prefix().m_strPrefix);
    DDX_Check(pDX, IDC_CAPTION_DATETIME, t.ComponentEnabled[CNameTemplate::SlotDateAndTime]);
    DDX_Radio(pDX, kStampModes, t.DateAndTime().Mode);
    DDX_CBIndex(pDX, IDC_CAPTION_DATE_FORMAT, t.DateAndTime().DateFormat);
    DDX_CBIndex(pDX, IDC_CAPTION_TIME_FORMAT, t.DateAndTime().TimeFormat);
    DDX_Check(pDX, IDC_CAPTION_NUMBER, t.ComponentEnabled[CNameTemplate::SlotNumber]);
    int start = t.Number().m_nCounter;
    DDX_Text(pDX, IDC_CAPTION_START, start);
    if (pDX->m_bFailed)
        return;
    t.Number().m_nCounter = start;
    DDX_CBIndex(pDX, IDC_CAPTION_DIGITS, t.Number().m_nDigits);
    if (!pDX->m_bSaveAndValidate)
        if (auto* spin = qobject_cast<QSpinBox*>(GetDlgItem(IDC_CAPTION_START_SPIN))) {
            const QSignalBlocker quiet(spin);
            spin->setValue(start);
        }
}

void CDlgFilterCaption::RefreshControls()
{
    const CNameTemplate& t = m_Template;
    const bool automatic = t.FileNamingMethod == 2;
    EnableControls(this, {IDC_CAPTION_FIXED_TEXT}, t.FileNamingMethod == 1);
    EnableControls(this, {IDC_CAPTION_PREFIX, IDC_CAPTION_NUMBER, IDC_CAPTION_DATETIME}, automatic);
    EnableControls(this, {IDC_CAPTION_PREFIX_TEXT},
                   automatic && t.ComponentEnabled[CNameTemplate::SlotPrefix]);
    EnableControls(this, {IDC_CAPTION_DIGITS, IDC_CAPTION_START, IDC_CAPTION_START_SPIN},
                   automatic && t.ComponentEnabled[CNameTemplate::SlotNumber]);
    // Outside the automatic method the date/time controls keep their state.
    if (automatic)
        EnableControls(this, {IDC_CAPTION_DATE, IDC_CAPTION_TIME, IDC_CAPTION_DATE_TIME,
                              IDC_CAPTION_TIME_DATE, IDC_CAPTION_DATE_FORMAT,
                              IDC_CAPTION_TIME_FORMAT},
                       t.ComponentEnabled[CNameTemplate::SlotDateAndTime] != 0);
    QString sample;
    t.PreviewName(sample);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_CAPTION_SAMPLE)))
        edit->setText(sample);
}

void CDlgFilterCaption::OnChanged(bool onlyOnceInitialized)
{
    if (onlyOnceInitialized && !Initialized)
        return;
    if (UpdateData(TRUE))
        RefreshControls();
}
