#include "app/CTipDlg.h"

#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/framework/DialogKit.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "resources/StringTable.h"
#include "settings/CommonSettings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <utility>

namespace {

const char* const kSectionTip = "Tip";

// What the tip window keeps in the "Tip" section, each value written at its own moment: whether
// it stays away at start (1), where the next tip starts in the tips file, and that file's time
// when the place was kept.
struct TipState
{
    int startUpOff = 0;
    int filePos = 0;
    QString timeStamp;
};

enum : unsigned
{
    kTipStartUp = 1,
    kTipFilePos = 2,
    kTipTimeStamp = 4,
};

const OptionFields<TipState>& TipFields()
{
    using namespace optionfields;
    using S = TipState;
    static const OptionFields<S> fields{
        Field("StartUp", &S::startUpOff).In(kTipStartUp),
        Field("FilePos", &S::filePos).In(kTipFilePos),
        Field("TimeStamp", &S::timeStamp).In(kTipTimeStamp),
    };
    return fields;
}

TipState StoredTipState()
{
    TipState state;
    TipFields().ReadSection(kSectionTip, state);
    return state;
}

void StoreTipValue(const TipState& state, unsigned value)
{
    TipFields().WriteSection(kSectionTip, state, value);
}

constexpr UINT IDD_TIP = 716;
constexpr UINT IDS_TIP_HEADING = 719;
constexpr UINT IDS_TIP_FILE_ABSENT = 720;
constexpr UINT IDS_TIP_FILE_CORRUPT = 721;
constexpr int IDC_TIP_FRAME = 1000;
constexpr int IDC_TIP_TEXT = 307;
constexpr int IDC_TIP_STARTUP = 272;
constexpr int IDC_TIP_NEXT = 259;
constexpr qint64 kMaxLine = 1000;

// Runs the action when the watched window hides.
class HideWatch : public QObject
{
public:
    HideWatch(QObject* watched, std::function<void()> onHide)
        : m_watched(watched), m_onHide(std::move(onHide))
    {
        watched->installEventFilter(this);
    }
    // Nothing more is run, from now on.
    void Stop()
    {
        m_onHide = nullptr;
        if (m_watched)
            m_watched->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && m_onHide) {
            // The action may end the owner of this watch; it is deleted later.
            const std::function<void()> action = std::exchange(m_onHide, nullptr);
            action();
        }
        return false;
    }

private:
    QPointer<QObject> m_watched;
    std::function<void()> m_onHide;
};

// A tip that has the capture hotkey capture from anywhere says instead, where the desktop's keys
// do not reach the program from everywhere, how to bind the capture commands there.
QString TipForThisDesktop(const QString& tip)
{
    const QString instead = GetHotkeyRegistrar().NoGlobalKeys();
    const CommonSettings* common = CommonSettings::Instance();
    const QString key = common ? common->GetCaptureHotkeyText() : QString();
    return !instead.isEmpty() && !key.isEmpty() && tip.contains(key) ? instead : tip;
}

} // namespace

QString CTipDlg::DefaultTipsFile()
{
    const QString path = quorvex::ProgramFile(QStringLiteral("tips.txt"));
    return QFileInfo::exists(path) ? QFileInfo(path).absoluteFilePath() : QString();
}

CTipDlg::CTipDlg(CWnd* pParent, const QString& tipsFile) : CDlgSkin(IDD_TIP, pParent)
{
    TipState stored = StoredTipState();
    StartUp = stored.startUpOff == 0;
    qint64 position = stored.filePos;
    const QString path = tipsFile.isEmpty() ? DefaultTipsFile() : tipsFile;
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly | QIODevice::Text)) {
        Tip = LoadStringText(IDS_TIP_FILE_ABSENT);
        return;
    }
    m_pStream = std::move(file);
    // A tips file of another time starts again at its first tip.
    const QString stamp = QFileInfo(path).lastModified().toString(Qt::TextDate).trimmed();
    if (stamp != stored.timeStamp) {
        position = 0;
        stored.timeStamp = stamp;
        StoreTipValue(stored, kTipTimeStamp);
    }
    // A place outside the file (an edited or shorter file) is its start.
    if (position < 0 || position > m_pStream->size())
        position = 0;
    if (!m_pStream->seek(position))
        AskMessage(LoadStringText(IDS_TIP_FILE_CORRUPT), MB_ICONEXCLAMATION);
    GetNextTipString(Tip);
}

CTipDlg* CTipDlg::ShowAtStartUp(CWnd* frame)
{
    QWidget* frameWindow = frame ? frame->GetSafeHwnd() : nullptr;
    if (!frameWindow || !frameWindow->isVisible()
        || StoredTipState().startUpOff != 0)
        return nullptr;
    auto* dlg = new CTipDlg(frame);
    dlg->m_bModeless = true;
    dlg->Create();
    QWidget* window = dlg->GetSafeHwnd();
    if (!window) {
        delete dlg;
        return nullptr;
    }
    // A hidden frame must take the tip along at once: the capture that hid it grabs the screen
    // as soon as the program's windows are off it.
    dlg->m_frameWatch = new HideWatch(frameWindow, [dlg] { dlg->endModeless(); });
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    return dlg;
}

CTipDlg::~CTipDlg()
{
    if (m_frameWatch) {
        static_cast<HideWatch*>(m_frameWatch)->Stop();
        m_frameWatch->deleteLater();
    }
    if (m_pStream)
        StoreTipValue(TipState{0, int(m_pStream->pos()), {}}, kTipFilePos);
}

void CTipDlg::GetNextTipString(QString& next)
{
    bool wrapped = false;
    for (;;) {
        if (m_pStream->atEnd()) {
            // One full pass without a tip gives an empty one.
            if (wrapped || !m_pStream->seek(0)) {
                if (!wrapped)
                    AskMessage(LoadStringText(IDS_TIP_FILE_CORRUPT), MB_ICONEXCLAMATION);
                next.clear();
                return;
            }
            wrapped = true;
        }
        QByteArray line = m_pStream->readLine(kMaxLine + 1);
        if (line.isEmpty() || line[0] == ' ' || line[0] == '\t' || line[0] == '\n' || line[0] == ';')
            continue;
        next = TipForThisDesktop(QString::fromUtf8(line).trimmed());
        return;
    }
}

BOOL CTipDlg::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Tip of the Day"));
    kit::Build(this, {
        kit::Custom(IDC_TIP_FRAME, [this](QWidget* parent) -> QWidget* {
            auto* frame = new QFrame(parent);
            frame->setAutoFillBackground(true);
            QPalette white = frame->palette();
            white.setColor(QPalette::Window, Qt::white);
            white.setColor(QPalette::WindowText, Qt::black);
            frame->setPalette(white);
            frame->setFrameShape(QFrame::StyledPanel);
            auto* icon = new QLabel(frame);
            icon->setPixmap(QIcon::fromTheme("dialog-information").pixmap(32, 32));
            auto* heading = new QLabel(LoadStringText(IDS_TIP_HEADING), frame);
            QFont bold = heading->font();
            bold.setBold(true);
            bold.setPointSizeF(bold.pointSizeF() * 1.3);
            heading->setFont(bold);
            auto* text = new QLabel(Tip, frame);
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            text->setAccessibleName(QStringLiteral("Tip"));
            text->setMinimumSize(360, 120);
            SetDlgItem(IDC_TIP_TEXT, text);
            auto* grid = new QGridLayout(frame);
            grid->addWidget(icon, 0, 0, Qt::AlignTop);
            grid->addWidget(heading, 0, 1);
            grid->addWidget(text, 1, 1);
            grid->setColumnStretch(1, 1);
            return frame;
        }, QStringLiteral("Tip of the Day")),
        kit::Check(IDC_TIP_STARTUP, "&Show Tips on StartUp").Bind(kit::Checked(StartUp)),
        kit::Button(IDC_TIP_NEXT, "&Next Tip").Beside().Action([this] { OnNextTip(); })
            .EnableWhen([this] { return m_pStream != nullptr; }),
        // "&Close" is the OK button: it keeps the box; Esc leaves without.
        kit::Buttons(kit::Ok).Relabel(kit::Ok, "&Close"),
    });
    return CDlgSkin::OnInitDialog();
}

void CTipDlg::OnNextTip()
{
    if (!m_pStream)
        return;
    GetNextTipString(Tip);
    if (auto* text = qobject_cast<QLabel*>(GetDlgItem(IDC_TIP_TEXT)))
        text->setText(Tip);
}

void CTipDlg::OnOK()
{
    UpdateData(TRUE);
    StoreTipValue(TipState{StartUp ? 0 : 1, 0, {}}, kTipStartUp);
    CDlgSkin::OnOK();
    endModeless();
}

void CTipDlg::OnCancel()
{
    CDlgSkin::OnCancel();
    endModeless();
}

void CTipDlg::endModeless()
{
    if (m_bModeless)
        DestroyWindow();
}

void CTipDlg::PostNcDestroy()
{
    if (m_bModeless)
        delete this;
}
