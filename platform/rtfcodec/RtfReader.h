#pragma once
// Reads RTF into a QTextDocument: character and paragraph formats, tab stops, bullets and
// numbering, Unicode and code-page text, tables (nested ones in their cells), hidden text (kept,
// not shown), footnotes (their text gathered at the end of the document, each with its number in
// brackets, which also stands where the note was) and pictures (kept byte for byte, shown when
// they are PNG, JPEG or a device-independent bitmap, a box otherwise).
//
// The reader takes any bytes. Groups nested deeper than MaxDepth are read flat, numbers are
// clamped to 32 bits and then to each property's range, binary data never runs past the end,
// and a file cut short keeps everything read before the cut. Memory stays a small multiple of
// the input's size.

#include <QByteArray>

#include <functional>

class QTextCursor;
class QTextDocument;

namespace rtf {

constexpr int MaxDepth = 256;

struct ReadReport
{
    bool truncated = false;  // the file ended inside a group
    bool flattened = false;  // groups deeper than MaxDepth were read flat
    int pictures = 0;        // pictures read
    bool cancelled = false;  // the progress callback stopped the read
};

// Told how far a read has come (0-100, every 64 KB); answers false to stop it.
using ReadProgress = std::function<bool(int percent)>;

// Whether the bytes start like RTF ("{\rtf").
bool LooksLikeRtf(const QByteArray& data);

// Replaces the document's content by the RTF. False when the bytes are not RTF at all, when the
// progress callback stopped the read or memory ran out (the document is then left empty).
bool ReadRtf(const QByteArray& data, QTextDocument* doc, ReadReport* report = nullptr,
             const ReadProgress& progress = {});

// Inserts the RTF at the cursor (a paste).
bool InsertRtf(const QByteArray& data, QTextCursor& cursor, ReadReport* report = nullptr);

} // namespace rtf
