#pragma once
// The screen-note output: each file of a capture becomes a note on the desktop.

class CaptureResult;

// A note of each file of the result (a picture note for an image file, a text note for any other),
// where the picture stood on the screen when the result knows it; a file that makes no note is
// skipped. 1 when a note was made or there were no files; 0 with a message when this program has
// no screen notes.
int ScreenNoteOutput(const CaptureResult& result);
