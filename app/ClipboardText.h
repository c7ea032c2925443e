#pragma once
// Putting bitmaps and text on the clipboard and reading text from it. A put that the clipboard
// refuses shows "Unable to set Clipboard data".

#include <QByteArray>
#include <QImage>
#include <QString>

void SetClipboardBitmap(const QImage& bitmap);
// A packed device-independent bitmap: the header, its colour table and the pixels.
void SetClipboardDib(const QByteArray& packedDib);
void SetClipboardText(const QString& text);
// Leaves text unchanged when the clipboard holds no text.
void GetClipboardText(QString& text);
