#pragma once
// The program's automation service on the session bus (automation/).

// Serves the automation objects when the session has a bus and no other instance serves them.
// Automated (started by the bus for a client, -automation or -embedding): the program ends ten
// seconds after its last object is gone while no window shows.
void StartAutomationService(bool automated);
