#pragma once
// The program's automation service on the session bus (automation/).

#include <QString>

// Serves the automation objects when the session has a bus and no other instance serves them.
// Automated (started by the bus for a client, -automation or -embedding): the program ends ten
// seconds after its last object is gone while no window shows.
void StartAutomationService(bool automated);

// Hands a screen-note layout file to the program that serves the session bus, which opens it;
// false when no program serves it (or it did not take the file).
bool HandLayoutToRunningProgram(const QString& path);
