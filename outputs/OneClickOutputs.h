#pragma once
// The one-click output commands of the editors: each runs one element of a document's Default
// output list; the window commands first set how the window output finds its target.

#include "platform/base/WinTypes.h"

#include <span>

class COutput;

// The range of the one-click output commands.
constexpr UINT ID_ONE_CLICK_FIRST = 40001;
constexpr UINT ID_ONE_CLICK_LAST = 40028;
constexpr UINT ID_ONE_CLICK_EMAIL = 40004;

struct OneClick
{
    UINT id;
    int element;              // index in the Default list; -1 for none
    int kind;                 // OutputKind
    int selectionMethod = -1; // window kinds: how the target window is found
    int officeWindow = -1;    // window kinds, method 4: which office program
};

// The image windows' commands (the image editor's and the explorer's). The editor sends its
// Email command through the document's own mail command instead of the mail output.
std::span<const OneClick> ImageOneClicks();
// Whether outputs of the kind deliver today; the commands of the others are grey.
bool OneClickKindSends(int kind);
// The entry of the command; null when the table has none.
const OneClick* FindOneClick(std::span<const OneClick> table, UINT nID);
// A window command's selection method and office program go into the window output; they stay
// there for later runs of the document's outputs.
void PrepareOneClick(const OneClick& entry, COutput* output);
