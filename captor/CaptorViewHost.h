#pragma once
// What the capture window's view asks of the window that holds it: the outlook bar's sheets of
// the current profile. The capture main frame implements it and hands it to its view once it has
// made its bars; a view without one (made outside that frame) shows no sheets and has no input
// page to read.

#include "platform/base/WinTypes.h"

class CCapture;

class ICaptorViewHost
{
public:
    // The sheets are rebuilt for the profile (a profile or its mode was replaced).
    virtual void ShowProfilePages(CCapture& profile) = 0;
    // When the input page shows this profile, what it shows is read into the profile (some of its
    // fields tell nobody of a change). FALSE when a value is not valid (the page has said so);
    // TRUE when the page holds another profile or none.
    virtual BOOL CommitInputPage(CCapture& profile) = 0;

protected:
    ~ICaptorViewHost() = default;
};
