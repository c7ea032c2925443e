#pragma once
// What a killed recording leaves: "<name>.avi.part", the frames written so far without the
// index that finishing the file adds. Repairing copies its streams into "<name>.avi" with a full
// index; a .part of which nothing can be read is given the name as it is.

#include <QString>
#include <QStringList>

// Repairs or renames one .part; the path it now has, or empty (with the reason in why) when it
// could not be done (a recording still being written holds its .part locked and is left). The
// name taken is "<name>.avi", or "<name> (2).avi" and so on when that exists.
QString RepairAviPart(const QString& part, QString* why = nullptr);
// Every "*.avi.part" in the folder, repaired or renamed: the files they became.
QStringList RepairAviPartsIn(const QString& folder);
