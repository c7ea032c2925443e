#pragma once
// What a label publishes on the desktop's accessibility bus. Qt gives a label only a name: its
// text while it has no accessible name of its own, and nothing of its text once it has one (a
// link named "Home page", a static whose text changed after it was named), so a screen reader or
// another program reading the label never learns what it shows. Labels here also publish their
// text through the bus's text interface (plain: without markup or the mnemonic's '&').

// Installs the labels' description for every label of the program; AfxWinMain calls it before
// any window is made.
void InstallLabelAccessibility();
