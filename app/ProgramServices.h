#pragma once
// The program's one wiring place: every hook through which a lower library reaches what lives
// above it (its <Library>Services struct) is installed here, and the answerer of every question.
// CQuorvexApp::InitInstance calls it once, first, on the user-interface thread.
//
// Adding a hook: give the field, with what happens without it, to the library's services
// struct, install it below, and add its row to the start-up test's table (tests/app/StartUpTest,
// "every hook"). A hook whose feature is not built yet gets its row there as not built, with the
// issue that builds it, and no line here. Seams (<Library>Seams, what tests replace) are never
// set here: the program runs on their defaults.

void InstallProgramServices();

class QPrinter;

// The printer of this session: Print Setup chooses it, and print jobs take it (the printer
// output, the printer page's Select Printer). User-interface thread.
QPrinter& SessionPrinter();
