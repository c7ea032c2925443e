/*
 * Lets the user pick the video compressor and the PCM sound format of a recording, and starts an
 * external mixer for the input level. Both choosers are modal dialogs that hold a reference to the
 * caller's structure, work on their own copies of the choice, and write back only when OK is
 * accepted, so Cancel leaves the structure as it was. Their combo boxes are filled from lists
 * whose order gives the selected index its meaning. The sound formats on offer are found by asking
 * the input about each candidate before the dialog is shown.
 */
#include "recorder/ChooseCompression.h"

#include "options/DeviceOptions.h"
#include "platform/base/Ask.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/DialogKit.h"
#include "platform/media/CWaveIn.h"
#include "recorder/RecorderIds.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

using namespace recorderids;

namespace {

constexpr const char* kVideoTitle = "Video Compression Setup";
constexpr const char* kAudioTitle = "Audio Format";
constexpr const char* kNoFormatText = "The sound input takes none of these formats (%1).";
constexpr const char* kMixerFailedText = "The recording mixer could not be started: %1";

// Spells a handler code as its four characters, lowest byte first: 0x47504A4D gives "MJPG".
QString FourCCText(DWORD handler)
{
    QString text;
    for (int i = 0; i < 4; ++i)
        text += QChar(char((handler >> (8 * i)) & 0xFF));
    return text;
}

// Looks the name up through a filled-in COMPVARS whose handler is then replaced, and falls back to
// the four characters when no name comes back.
QString HandlerName(DWORD handler)
{
    COMPVARS cv{};
    FillVideoCompressOptions(cv, 24);
    cv.fccHandler = handler;
    const QString name = GetVideoCompressorName(cv);
    return name.isEmpty() ? FourCCText(handler) : name;
}

// Only the JPEG encoder honours a quality; none honours key-frame or data-rate settings.
bool HonoursQuality(DWORD handler)
{
    return handler == kHandlerMJPG;
}

class CDlgVideoCompressor : public CDialog
{
public:
    CDlgVideoCompressor(COMPVARS& cv, CWnd* parent) : CDialog(0, parent), m_cv(cv)
    {
        // A handler that is not offered selects entry 0, and OK then stores that entry's handler
        // in place of the old one.
        const auto& offered = OfferedVideoHandlers();
        const auto at = std::find(offered.begin(), offered.end(), cv.fccHandler);
        m_nHandler = at == offered.end() ? 0 : int(at - offered.begin());
        // lQ runs from 0 to 10000 and the slider from 0 to 100, so 7550 shows as 75. A negative lQ
        // stands for the compressor's default and shows as 100.
        m_nQuality = cv.lQ < 0 ? 100 : std::clamp(int(cv.lQ), 0, 10000) / 100;
        m_nInitialQuality = m_nQuality;
    }

    BOOL OnInitDialog() override
    {
        GetSafeHwnd()->setWindowTitle(kVideoTitle);
        QStringList names;
        for (DWORD handler : OfferedVideoHandlers())
            names << HandlerName(handler);
        // Evaluated against m_nHandler, which the combo's action refreshes through UpdateData;
        // without that action the condition would still see the previous compressor.
        const auto quality = [this] { return HonoursQuality(Handler()); };
        kit::Build(this, {
            kit::Label("&Compressor:"),
            kit::Combo(IDC_VC_COMPRESSOR, names).Beside().Span(3).Bind(kit::Index(m_nHandler))
                .Action([this] { UpdateData(TRUE); }),
            kit::Label("Compression &Quality:"),
            kit::Slider(IDC_VC_QUALITY, 0, 100, "Compression quality").Beside().Span(2)
                .Bind(kit::Position(m_nQuality)).EnableWhen(quality)
                .Setup([this](QSlider* slider) {
                    // The slider is also the connection's context object, so the connection ends
                    // with it.
                    QObject::connect(slider, &QSlider::valueChanged, slider, [this] { ShowQuality(); });
                }),
            kit::Label(IDC_VC_QUALITY_VALUE, QString()).Beside().Width(30).Name("Quality value"),
            kit::Check(IDC_VC_KEY_FRAME, "&Key Frame Every").EnableWhen([] { return false; }),
            kit::Edit(IDC_VC_KEY_FRAME_EVERY, "Key frame every").Beside().EnableWhen([] { return false; }),
            kit::Label("frames").Beside(),
            kit::Check(IDC_VC_DATA_RATE, "&Data Rate").EnableWhen([] { return false; }),
            kit::Edit(IDC_VC_DATA_RATE_VALUE, "Data rate").Beside().EnableWhen([] { return false; }),
            kit::Label("KB/sec").Beside(),
            kit::Stretch(),
            kit::Buttons(kit::Ok | kit::Cancel),
        });
        CDialog::OnInitDialog();
        // The label is built empty, and a slider set to the value it already has emits no
        // valueChanged, so the first text is written here.
        ShowQuality();
        return TRUE;
    }

    // Nothing reaches the caller's COMPVARS until UpdateData succeeds. With lQ at -1, a slider
    // left at 100 keeps -1, while one moved to 80 stores 8000.
    void OnOK() override
    {
        if (!UpdateData(TRUE))
            return;
        m_cv.dwFlags |= ICMF_COMPVARS_VALID;
        m_cv.fccType = ICTYPE_VIDEO;
        m_cv.fccHandler = Handler();
        // An untouched slider keeps the compressor's own default.
        if (m_nQuality != m_nInitialQuality || m_cv.lQ >= 0)
            m_cv.lQ = m_nQuality * 100;
        CDialog::OnOK();
    }

private:
    // The clamp turns a combo without a selection (-1) into the first entry; it relies on the
    // offered list not being empty.
    DWORD Handler() const
    {
        const auto& offered = OfferedVideoHandlers();
        return offered[size_t(std::clamp(m_nHandler, 0, int(offered.size()) - 1))];
    }
    // Reads the slider itself, because m_nQuality changes only when UpdateData runs, not while the
    // slider is dragged.
    void ShowQuality()
    {
        auto* slider = static_cast<QSlider*>(GetDlgItem(IDC_VC_QUALITY));
        if (auto* value = static_cast<QLabel*>(GetDlgItem(IDC_VC_QUALITY_VALUE)))
            value->setText(QString::number(slider ? slider->value() : m_nQuality));
    }

    // The caller's structure, which must outlive the dialog.
    COMPVARS& m_cv;
    int m_nHandler = 0;
    int m_nQuality = 100;
    int m_nInitialQuality = 100;
};

class CDlgAudioFormat : public CDialog
{
public:
    CDlgAudioFormat(WAVEFORMATEX40& format, CWnd* parent) : CDialog(0, parent), m_format(format)
    {
        // Fills m_why only when no format is supported; OnInitDialog shows it in the note. A
        // current format that is not in the list leaves the first entry selected.
        m_formats = SupportedPcmFormats(&m_why);
        for (size_t i = 0; i < m_formats.size(); ++i)
            if (m_formats[i].rate == int(format.nSamplesPerSec) &&
                m_formats[i].channels == format.nChannels && m_formats[i].bits == format.wBitsPerSample)
                m_nChoice = int(i);
    }

    BOOL OnInitDialog() override
    {
        GetSafeHwnd()->setWindowTitle(kAudioTitle);
        QStringList entries;
        for (const PcmFormat& f : m_formats)
            entries << DescribePcmFormat(f);
        // The list is fixed since the constructor, so this can be captured by value. When it is
        // false the note appears and OK is disabled, leaving Cancel.
        const bool any = !m_formats.empty();
        const QString why = m_why.isEmpty() ? QStringLiteral("no reason given") : m_why;
        kit::Build(this, {
            kit::Label("&Format:"),
            kit::Combo(IDC_AF_FORMAT, {QStringLiteral("PCM")}).Beside().Width(260),
            kit::Label("&Attributes:"),
            kit::Combo(IDC_AF_ATTRIBUTES, entries).Beside().Bind(kit::Index(m_nChoice))
                .EnableWhen([any] { return any; }),
            kit::Note(IDC_AF_MESSAGE, QString::fromLatin1(kNoFormatText).arg(why))
                .ShowWhen([any] { return !any; }),
            kit::Stretch(),
            kit::Buttons(kit::Ok | kit::Cancel),
        });
        CDialog::OnInitDialog();
        if (QWidget* ok = GetDlgItem(IDOK))
            ok->setEnabled(any);
        return TRUE;
    }

    void OnOK() override
    {
        // Without a valid selection the dialog stays open and the caller's format is untouched.
        if (m_formats.empty() || !UpdateData(TRUE) || m_nChoice < 0 ||
            size_t(m_nChoice) >= m_formats.size())
            return;
        const PcmFormat& f = m_formats[size_t(m_nChoice)];
        std::memset(&m_format, 0, sizeof(m_format));
        m_format.wFormatTag = 1; // PCM
        m_format.nChannels = WORD(f.channels);
        m_format.nSamplesPerSec = DWORD(f.rate);
        // Bytes for one sample of all channels, needed by the next line: 2 channels of 16 bits
        // give 4, and at 44100 Hz 176400 bytes per second.
        m_format.nBlockAlign = WORD(f.channels * f.bits / 8);
        m_format.nAvgBytesPerSec = DWORD(f.rate) * m_format.nBlockAlign;
        m_format.wBitsPerSample = WORD(f.bits);
        CDialog::OnOK();
    }

private:
    WAVEFORMATEX40& m_format;
    std::vector<PcmFormat> m_formats;
    QString m_why;
    int m_nChoice = 0;
};

} // namespace

const std::vector<DWORD>& OfferedVideoHandlers()
{
    // The position here is the combo's index, and the first entry is the fallback for an unknown
    // handler.
    static const std::vector<DWORD> handlers{kHandlerDIB, kHandlerMSVC, kHandlerMJPG};
    return handlers;
}

bool ChooseVideoCompressor(CWnd* pOwner, COMPVARS& cv)
{
    CDlgVideoCompressor dialog(cv, pOwner);
    return dialog.DoModal() == IDOK;
}

const std::vector<PcmFormat>& CandidatePcmFormats()
{
    // Built once, on first use: 5 rates × 2 sample sizes × 2 channel counts make 20 formats,
    // lowest rate first.
    static const std::vector<PcmFormat> formats = [] {
        std::vector<PcmFormat> all;
        for (int rate : {8000, 11025, 22050, 44100, 48000})
            for (int bits : {8, 16})
                for (int channels : {1, 2})
                    all.push_back({rate, channels, bits});
        return all;
    }();
    return formats;
}

std::vector<PcmFormat> SupportedPcmFormats(QString* why)
{
    std::vector<PcmFormat> supported;
    // The same device number StartAudio falls back to when the profile's device is out of range.
    const CWaveDevice input(-1);
    QString reason;
    for (const PcmFormat& f : CandidatePcmFormats()) {
        CWave wave;
        wave.SetFormat(f.channels, f.rate, f.bits);
        if (input.IsFormatSupported(wave, &reason))
            supported.push_back(f);
    }
    // One supported format is enough to clear the reason; otherwise it is what the probes left in
    // it. The caller may pass null.
    if (why)
        *why = supported.empty() ? reason : QString();
    return supported;
}

QString DescribePcmFormat(const PcmFormat& f)
{
    // Adding 512 rounds to the nearest KB: 11025 Hz, 8 bit, mono is 11025 bytes, shown as 11 where
    // plain division would give 10.
    const int kbPerSecond = (f.rate * f.channels * f.bits / 8 + 512) / 1024;
    return QStringLiteral("%1 Hz, %2 Bit, %3  %4 KB/s")
        .arg(QLocale(QLocale::English).toString(f.rate))
        .arg(f.bits)
        .arg(f.channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"))
        .arg(kbPerSecond);
}

bool ChooseAudioFormat(WAVEFORMATEX40& format, CWnd* pOwner)
{
    CDlgAudioFormat dialog(format, pOwner);
    const INT_PTR result = dialog.DoModal();
    // Cancel also returns true, with the format unchanged, so true does not mean that a new format
    // was chosen.
    return result == IDOK || result == IDCANCEL;
}

// The program comes first and its arguments follow; empty when nothing suitable is found.
// alsamixer runs inside a terminal, so it counts only when both are installed.
QStringList RecordingMixerCommand()
{
    const QString pavucontrol = QStandardPaths::findExecutable("pavucontrol");
    if (!pavucontrol.isEmpty())
        return {pavucontrol, "--tab=4"};
    const QString terminal = QStandardPaths::findExecutable("x-terminal-emulator");
    if (!terminal.isEmpty() && !QStandardPaths::findExecutable("alsamixer").isEmpty())
        return {terminal, "-e", "alsamixer", "-V", "capture"};
    return {};
}

QString NoRecordingMixerText()
{
    return QStringLiteral("No recording mixer is installed: install pavucontrol, or alsamixer "
                          "with a terminal (x-terminal-emulator).");
}

bool StartRecordingMixer()
{
    const QStringList command = RecordingMixerCommand();
    if (command.isEmpty()) {
        AskMessage(NoRecordingMixerText(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    QProcess process;
    process.setProgram(command.front());
    process.setArguments(command.mid(1));
    // Detached, so the mixer outlives this local QProcess. True says only that it was started.
    if (process.startDetached())
        return true;
    AskMessage(QString::fromLatin1(kMixerFailedText).arg(process.errorString()),
               MB_OK | MB_ICONERROR);
    return false;
}
