#include "notes/ScreenNoteCommands.h"

#include "notes/Ids.h"
#include "notes/ScreenNoteList.h"
#include "notes/ScreenNotes.h"
#include "controls/CImageFileDlg.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "resources/StringTable.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace notes_ids;

BEGIN_MESSAGE_MAP(ScreenNoteCommands, CCmdTarget)
    ON_COMMAND(ID_NEW_TEXT_NOTE, OnNewTextNote)
    ON_COMMAND(ID_NEW_IMAGE_NOTE, OnNewImageNote)
    ON_COMMAND(ID_OPEN_LAYOUT, OnOpenLayout)
    ON_COMMAND(ID_SAVE_LAYOUT, OnSaveLayout)
    ON_COMMAND(ID_CLOSE_LAYOUT, OnCloseLayout)
    ON_COMMAND(ID_REFRESH_LAYOUT, OnRefreshLayout)
END_MESSAGE_MAP()

namespace {

void ReportFailedToOpen(const QString& path, const QString& why = {})
{
    AskMessage(LoadStringText(IDS_FAILED_TO_OPEN).replace(QLatin1String("%s"), path) +
                   (why.isEmpty() ? QString() : "\n\n" + why),
               MB_OK | MB_ICONERROR);
}

bool HasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// A text file's lines joined without their line breaks, at most as much as a note reads.
bool ReadJoinedLines(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.read(ScreenNoteItem::kMaxTextBytes + 1);
    bytes.replace("\r", "").replace("\n", "");
    text = QString::fromUtf8(bytes);
    return true;
}

// A new note opens under the pointer, not at the screen's corner.
ScreenNoteItem* UnderPointer(ScreenNoteItem* note)
{
    if (note)
        note->PlaceAt(QCursor::pos());
    return note;
}

} // namespace

ScreenNoteItem* NewTextNoteFromText(const QString& text)
{
    return UnderPointer(ScreenNoteList::Instance()->NewTextNoteFromText(text));
}

bool MakeScreenNote(const QString& path, bool isImage, std::optional<QPoint> at)
{
    ScreenNoteList* list = ScreenNoteList::Instance();
    ScreenNoteItem* note = isImage ? list->NewImageNote(path) : list->NewTextNote(path);
    if (!note) {
        ReportFailedToOpen(path);
        return false;
    }
    if (at && isImage)
        note->PlaceAt(*at);
    else
        UnderPointer(note);
    return true;
}

void ScreenNoteCommands::OnNewTextNote()
{
    if (ScreenNoteItem* note = NewTextNoteFromText(LoadStringText(IDS_NEW_NOTE_TEXT)))
        note->Show();
}

void ScreenNoteCommands::OnNewImageNote()
{
    QString path;
    if (!PromptImageFileName(path, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE))
        return;
    if (ScreenNoteItem* note = UnderPointer(ScreenNoteList::Instance()->NewImageNote(path)))
        note->Show();
    else
        ReportFailedToOpen(path);
}

// The notes on the screen when the program ended, kept as a layout of their own; a layout the
// user saves stays apart from it for sharing.
namespace {

QString LastLayoutPath()
{
    return quorvex::DataFolder() + QStringLiteral("/last-layout.spl");
}

} // namespace

void ScreenNoteCommands::RestoreLastNotes()
{
    m_bNotesRestored = true;
    const QString path = LastLayoutPath();
    if (QFile::exists(path) && !ScreenNoteList::Instance()->LoadLayoutFile(path))
        qWarning("screen notes: the last layout %s could not be read", qPrintable(path));
}

void ScreenNoteCommands::KeepNotesForNextStart()
{
    // A start that never brought the last notes back (an automation client, a registration)
    // leaves them for the next.
    if (!m_bNotesRestored)
        return;
    ScreenNoteList* list = ScreenNoteList::Instance();
    const QString path = LastLayoutPath();
    // A layout the user opened keeps its notes in its own file: they are not copied here.
    const auto ours = [&path](const ScreenNoteItem& note) {
        return note.LayoutFile.isEmpty() || note.LayoutFile == path;
    };
    if (std::none_of(list->Notes().begin(), list->Notes().end(),
                     [&ours](const auto& note) { return ours(*note); })) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    if (!list->SaveLayoutFile(path, ours))
        qWarning("screen notes: the layout %s could not be written", qPrintable(path));
}

bool ScreenNoteCommands::IsLayoutFile(const QString& path)
{
    return HasSuffix(path, "spl");
}

bool ScreenNoteCommands::OpenLayoutFile(const QString& path)
{
    QString why;
    if (ScreenNoteList::Instance()->LoadLayoutFile(path, &why))
        return true;
    ReportFailedToOpen(path, why);
    return false;
}

void ScreenNoteCommands::OnOpenLayout()
{
    PromptRequest request;
    request.kind = PromptRequest::OpenFile;
    request.filter = LoadStringText(IDS_OPEN_LAYOUT_FILTER);
    request.flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty())
        return;
    const QString path = answer.paths.first();
    ScreenNoteList* list = ScreenNoteList::Instance();
    bool opened = false;
    // Told by the suffix, in any case: "a.splash.png" is a picture, "A.SPL" a layout.
    if (IsLayoutFile(path)) {
        OpenLayoutFile(path); // tells its own failure
        return;
    }
    if (HasSuffix(path, "txt")) {
        QString text;
        opened = ReadJoinedLines(path, text) && list->NewTextNoteFromText(text);
    } else {
        opened = list->NewImageNote(path) != nullptr;
    }
    if (!opened)
        ReportFailedToOpen(path);
}

void ScreenNoteCommands::OnSaveLayout()
{
    QString path;
    if (!AskSaveFile(QString(), LoadStringText(IDS_LAYOUT_FILTER), QStringLiteral("spl"), path))
        return;
    if (!ScreenNoteList::Instance()->SaveLayoutFile(path))
        AskMessage(LoadStringText(IDS_FAILED_TO_OPEN).replace(QLatin1String("%s"), path),
                   MB_OK | MB_ICONERROR);
}

void ScreenNoteCommands::OnCloseLayout()
{
    ScreenNoteList::Instance()->CloseAll();
}

void ScreenNoteCommands::OnRefreshLayout()
{
    ScreenNoteList::Instance()->RefreshAll();
}
