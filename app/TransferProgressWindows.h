#pragma once
// The network outputs' progress windows: the program makes them with the transfer dialog.

void InstallTransferProgressWindows();
