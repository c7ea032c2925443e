#pragma once
// Screen notes: pictures and texts pinned on the desktop, each shown by a pad window of its own
// (CWndScreenPad) and edited in the one note editing window of the process. A layout (".spl") is
// the only stored form of notes: a settings file holding "ScreenNote" with "Count" and one key per
// note. User-interface thread only.

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CObj;
class CWndScreenPad;
class FCObjImage;
class CDlgNoteBase;

class ScreenNoteItem
{
public:
    ScreenNoteItem();
    ~ScreenNoteItem();
    ScreenNoteItem(const ScreenNoteItem&) = delete;
    ScreenNoteItem& operator=(const ScreenNoteItem&) = delete;

    // A note of the image file (image), or of the text file's first 65536 bytes; then its pad.
    // False when the file gives no picture or no text, or the pad cannot be shown.
    bool Init(bool image, const QString& path);
    // A text note of the text itself.
    bool InitText(const QString& text);
    // Shows the note at (X, Y); false when its picture cannot be made (the note keeps no pad).
    bool CreatePad();
    // The note's picture: the object drawn, turned, flipped, zoomed and shadowed.
    bool RenderImage(FCObjImage& img);
    // Renders again where the pad stands now (or at (0, 0) when its window is gone).
    void Refresh();
    // A copy at (0, 0) without a name, shown.
    std::unique_ptr<ScreenNoteItem> Clone() const;
    // Opens the note's editing window.
    void Show();
    bool Save(const QString& key);
    bool Load(const QString& key);
    // True while the pad shows the note.
    bool HasWindow() const;
    // The pad's top-left corner on the screen, else (X, Y).
    void TakePadPosition();
    // Moves the pad's corner to the point, as far as the pad stays whole on that screen's
    // free area.
    void PlaceAt(const QPoint& topLeft);

    QString Name;
    int X = 0;
    int Y = 0;
    int xRatio = 100;
    int yRatio = 100;
    int Width = 300;
    int Height = 100;
    int Alpha = 50;
    int UseAlpha = 0;
    int Rotation = 0;
    int IsImageNote = 1;
    int Mirror = 0;
    int Flip = 0;
    std::unique_ptr<CObj> NoteObj;
    std::unique_ptr<CWndScreenPad> Pad;
    // The layout file the note was opened from; empty for a note made in this run. Not stored.
    QString LayoutFile;
    // The last rendering was cut down to the largest pad.
    bool m_bCut = false;

    // The largest pad side; a zoom beyond it is cut.
    static constexpr int kMaxPadSide = 8192;
    // The most a text note reads of a file.
    static constexpr int kMaxTextBytes = 65536;

private:
    void DestroyPad();
    // The values of a new note of the kind, without picture or pad.
    void Reset(bool image);
    bool InitTextObject(const QString& text);
};

class ScreenNoteList
{
public:
    static ScreenNoteList* Instance();
    static void Release();

    int GetCount() const { return int(m_notes.size()); }
    ScreenNoteItem* GetAt(int i) const { return m_notes[size_t(i)].get(); }
    const std::vector<std::unique_ptr<ScreenNoteItem>>& Notes() const { return m_notes; }

    bool Contains(const ScreenNoteItem* note) const;
    bool Add(std::unique_ptr<ScreenNoteItem> note);
    ScreenNoteItem* NewImageNote(const QString& path);
    ScreenNoteItem* NewTextNote(const QString& path);
    // A text note showing the text itself (the text is cut as a file's would be).
    ScreenNoteItem* NewTextNoteFromText(const QString& text);
    bool CloneNote(ScreenNoteItem* note);
    bool CloseNote(ScreenNoteItem* note);
    void CloseAll();
    void RefreshAll();

    // The one editing window, and the note it edits.
    CDlgNoteBase* GetEditor() const { return m_pEditor.get(); }
    void SetEditor(std::unique_ptr<CDlgNoteBase> editor);
    void CloseEditor();

    // Which notes a layout holds; every note when none is given.
    using NoteFilter = std::function<bool(const ScreenNoteItem&)>;
    bool SaveLayout(const QString& key, const NoteFilter& holds = {});
    bool SaveNote(const QString& key, ScreenNoteItem* note);
    bool SaveLayoutFile(const QString& path, const NoteFilter& holds = {});
    bool SaveNoteFile(const QString& path, ScreenNoteItem* note);
    // Adds the layout's notes, each marked with the file (LayoutFile). A note the same in every
    // stored value (place, size, look, picture or text) as one on the screen is not added again,
    // so that a layout opened twice, or one that holds copies of a note, shows each note once. A
    // note whose picture cannot be read ends the load; why then names the picture and the
    // reader's reason.
    bool LoadLayoutFile(const QString& path, QString* why = nullptr);

    // The most notes a layout's "Count" is believed for.
    static constexpr int kMaxLayoutNotes = 256;

private:
    ScreenNoteList() = default;
    // Reads the notes of the layout under key, without their pads.
    bool LoadLayout(const QString& key, std::vector<std::unique_ptr<ScreenNoteItem>>& notes);
    // A new note, appended when init makes it.
    ScreenNoteItem* AddMade(const std::function<bool(ScreenNoteItem&)>& init);
    ~ScreenNoteList();

    std::vector<std::unique_ptr<ScreenNoteItem>> m_notes;
    std::unique_ptr<CDlgNoteBase> m_pEditor;
};

// Exchanges the red and blue bytes of a colour.
unsigned int SwapRedBlue(unsigned int colour);
