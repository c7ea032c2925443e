/*
 * Puts pictures and text on the clipboard by clearing it, setting the new content and reading it
 * back; a message box tells when nothing of that kind arrived. Both picture entries end in the
 * same routine, a packed bitmap being turned into an image first.
 */
#include "app/ClipboardText.h"

#include "outputs/OutputFiles.h"
#include "platform/framework/Prompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const char* const kSetFailed = "Unable to set Clipboard data";

QClipboard* clipboard()
{
    // A plain QCoreApplication has no clipboard: the cast gives null there, and the callers return
    // without a message.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                          : nullptr;
}

void putImage(const QImage& image)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    board->clear();
    // A null image still leaves the clipboard emptied and ends in the message box.
    if (!image.isNull())
        board->setImage(image);
    const QMimeData* data = board->mimeData();
    if (image.isNull() || !data || !data->hasImage())
        AfxMessageBox(kSetFailed, MB_OK);
}

} // namespace

void SetClipboardBitmap(const QImage& bitmap)
{
    putImage(bitmap);
}

void SetClipboardDib(const QByteArray& packedDib)
{
    putImage(ImageFromPackedDib(packedDib));
}

void SetClipboardText(const QString& text)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    board->clear();
    board->setText(text);
    const QMimeData* data = board->mimeData();
    if (!data || !data->hasText())
        AfxMessageBox(kSetFailed, MB_OK);
}

void GetClipboardText(QString& text)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    const QMimeData* data = board->mimeData();
    if (data && data->hasText())
        text = data->text();
}
