#pragma once
// Installs the image editor's dialogs (undo level, layer size, canvas border and colour,
// histogram, layer properties, go to file) for the editor's commands, over the editor's main
// frame. Called once at start-up on the user-interface thread.

void InstallPainterDialogs();
