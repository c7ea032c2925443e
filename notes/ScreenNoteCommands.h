#pragma once
// The screen notes' commands: new text and image notes, layout files (open, save, close,
// refresh), and the notes kept from one run of the program to the next. The application hands
// its commands to it before its own.

#include "platform/framework/CCmdTarget.h"

#include <QString>

class ScreenNoteCommands : public CCmdTarget
{
    DECLARE_MESSAGE_MAP()

public:
    // Whether a file is a note layout (told by its suffix, in any case), and opening one: its
    // notes come up where the layout puts them. False when the file could not be read (the
    // user is told, with its path).
    static bool IsLayoutFile(const QString& path);
    static bool OpenLayoutFile(const QString& path);
    // The notes on the screen at exit come back at the next start.
    void RestoreLastNotes();
    void KeepNotesForNextStart();

    void OnNewTextNote();
    void OnNewImageNote();
    void OnOpenLayout();
    void OnSaveLayout();
    void OnCloseLayout();
    void OnRefreshLayout();

private:
    bool m_bNotesRestored = false;
};
