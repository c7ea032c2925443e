#pragma once
// File helpers shared by the outputs.

#include <QByteArray>
#include <QImage>
#include <QString>

class CNameTemplate;
class FCObjImage;

// Whether the path's extension names an image type the program reads.
bool IsImageFilePath(const QString& path);

// Decides what to do with a target path that already holds a file: true when the path may be
// written. The caller passes the path it was given; an existing file is replaced only when the
// user says so.
bool MayWriteTarget(const QString& path);

// Writes the picture to path in the type its extension names, at depth bits per pixel; false when
// it could not be written.
bool SaveImageAtDepth(const FCObjImage& image, const QString& path, int depth);

// Writes bytes to a file through a temporary name and a rename; false when any step failed.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// A packed device-independent bitmap (40-byte header, masks, palette, rows) as a picture; a null
// picture when the block is not one.
QImage ImageFromPackedDib(const QByteArray& dib);

// The path itself when no file is there, else the first free one of "name (2).ext",
// "name (3).ext", ...; empty when none is free.
QString FreeFilePath(const QString& path);

// The template's next path for an output that writes a file. A name the template made is never
// written over silently: the automatic method with a number moves on to the next free number, any
// other name asks first (unless the output adds to existing files). False when the template gives
// no path or the user keeps the existing file.
bool TemplateTargetPath(CNameTemplate& nameTemplate, QString& path, bool appending);

// Where a save prompt of an output starts: the template's folder when it is there, else nothing
// (the prompt's own start).
QString PromptStartFolder(const CNameTemplate& nameTemplate);

// What could not be written and why, in the system's words ("PATH: reason"): the template's folder
// when it cannot be made or written, else the file (the folder when none is given) with the
// error of the write (savedErrno, EIO when there was none).
QString TemplateWriteFailure(CNameTemplate& nameTemplate, const QString& file, int savedErrno);
