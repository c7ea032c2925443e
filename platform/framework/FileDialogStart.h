#pragma once
// Where a file dialog opens. A starting name with a folder of its own opens in that folder. A bare
// name (a new document's title) or none opens in the folder where the user last chose a file in
// one of the program's file dialogs; before the first choice, in the working folder when it holds
// files the dialog lists, else in the user's documents folder (the home folder when there is
// none). The working folder is wherever the program happened to be started from, so it is not
// the place to open in by itself.

#include <QString>
#include <QStringList>

struct FileDialogStart
{
    QString folder; // absolute, existing
    QString name;   // the file name the dialog proposes; empty for none
};

// nameFilters in Qt's form ("Pictures (*.png *.jpg)"); none: the working folder is not looked at.
FileDialogStart FileDialogStartFor(const QString& path, const QStringList& nameFilters);

// The folder of the (first) file chosen is where the next dialog without a folder opens.
void RememberFileDialogChoice(const QStringList& chosen);
