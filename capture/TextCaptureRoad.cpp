// The text capture road: an input kind turned into text, filtered, written to a text file in the
// capture data folder and handed on.

#include "capture/CTextCapture.h"
#include "capture/SessionAbilities.h"

#include "capture/CaptureManager.h"
#include "capture/CaptureServices.h"
#include "capture/Ids.h"
#include "capture/InputOptions.h"
#include "capture/OverlayProfiles.h"
#include "options/CaptureResult.h"
#include "grab/AccessibleText.h"
#include "grab/ScreenBackEnd.h"
#include "capturewindows/FrozenScreen.h"
#include "capturewindows/LivePicking.h"
#include "filters/CFilters.h"
#include "outputs/CCaptureImageFile.h"
#include "outputs/COutputs.h"
#include "outputs/OutputFiles.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"
#include "settings/CommonSettings.h"
#include "settings/DataFolder.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

namespace {

bool ReadTextFile(QString& text)
{
    PromptRequest request;
    request.kind = PromptRequest::OpenFile;
    request.flags = OFN_FILEMUSTEXIST;
    request.filter = LoadStringText(captureids::IDS_TEXT_FILE_FILTER);
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty())
        return false;
    QFile file(answer.paths.first());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

// The text file of a capture: the capture image file's next name, in the captures' folder.
QString TextCapturePath()
{
    const QString folder = DefaultDataFolder(captureids::IDS_CAPTURE_FOLDER);
    QDir().mkpath(folder);
    QString name;
    GetCaptureImageFile()->m_CaptureTemplate.GenerateName(name);
    name.replace('/', '-');
    return FreeFilePath(folder + "/" + name + ".txt");
}

// Writes the text whole or not at all; the reason in the system's words on failure.
bool WriteTextCapture(const QString& path, const QString& text, QString& reason)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

// Objects of other programs are read over the desktop's accessibility bus; without one, says so.
bool AccessibleTextReady()
{
    if (IsAccessibleTextAvailable())
        return true;
    AskMessage(QStringLiteral("The text of other programs cannot be read: the desktop's "
                              "accessibility bus is not running."),
               MB_OK | MB_ICONINFORMATION);
    return false;
}

// The text shown on the screen, from the objects the programs publish there; false when it
// cannot be read at all.
bool CaptureScreenText(QString& text)
{
    if (!AccessibleTextReady())
        return false;
    static bool advised = false;
    if (!advised) {
        advised = true;
        AskMessage(LoadStringText(captureids::IDS_OBJECT_CAPTURE_HINT), MB_OK | MB_ICONINFORMATION);
    }
    if (const RECT all = screen::ScreenBounds(); !IsRectEmpty(all))
        text = GetScreenTextInRect(all);
    return true;
}

// The text of the object the user Ctrl+clicks on the live screen (empty when cancelled); false
// when it cannot be read at all.
bool CaptureObjectTextByAccessibility(const CObjectTextOptions& options, QString& text)
{
    if (!AccessibleTextReady())
        return false;
    const std::optional<POINT> picked = HookPickObjectPoint();
    if (!picked)
        return true;
    text = ReadObjectTextAt(*picked, ObjectTextFieldFlags(options), options.WholeTree != 0);
    return true;
}

} // namespace

QString CTextCapture::CaptureTextWithOverlay()
{
    CTextOverlayProfile overlay(*this);
    return CaptureTextOnOverlay(overlay);
}

bool CTextCapture::WaitsForSomeone()
{
    switch (Input) {
    case TextInput::Object:
        return GetObjectTextOptions()->SelectionMethod <= 1;
    case TextInput::Color:
    case TextInput::File:
        return true;
    default:
        return false;
    }
}

BOOL CTextCapture::Capture()
{
    CaptureFile.clear();
    if (const std::optional<screen::Ability> missing = MissingForTextInput(Input)) {
        screen::TellCannot(*missing);
        return FALSE;
    }
    QString text;
    switch (Input) {
    case TextInput::File:
        ReadTextFile(text);
        break;
    case TextInput::Clipboard:
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            text = clipboard->text();
        break;
    case TextInput::Object:
        if (GetObjectTextOptions()->SelectionMethod == 1 &&
            !CaptureObjectTextByAccessibility(*GetObjectTextOptions(), text))
            return FALSE;
        if (GetObjectTextOptions()->SelectionMethod == 0) {
            // The object clicked on the frozen screen is read over the same bus.
            if (!AccessibleTextReady())
                return FALSE;
            text = CaptureTextWithOverlay();
        }
        break;
    case TextInput::Color:
        text = CaptureTextWithOverlay();
        break;
    case TextInput::Screen:
        if (!CaptureScreenText(text))
            return FALSE;
        break;
    default:
        break;
    }

    PlayCaptureSoundIfWanted();
    if (text.isEmpty())
        return TRUE;
    if (Filters->GetCount() > 0)
        ApplyTextFilters(*Filters, text);

    const QString path = TextCapturePath();
    QString reason;
    if (path.isEmpty() || !WriteTextCapture(path, text, reason)) {
        AskMessage(QStringLiteral("The capture could not be written.\n%1: %2").arg(path, reason),
                   MB_OK | MB_ICONERROR);
        return FALSE;
    }
    CaptureFile = path;
    if (bEnablePreviewWindow)
        return ShowInEditor(text, path);
    CaptureResult result;
    result.Files = QStringList{path};
    Outputs->Run(result);
    return TRUE;
}

BOOL CTextCapture::ShowInEditor(const QString& text, const QString& path)
{
    if (const auto& open = GetCaptureServices().openTextInEditor) {
        const CommonSettings* settings = CommonSettings::Instance();
        open(text, path, *Outputs, settings && settings->PreviewForeground);
    }
    return TRUE;
}
