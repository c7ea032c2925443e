#pragma once
// The one object of a type for the whole process, made on first use. The libraries' services
// (what they ask of the program) and seams (what tests replace) live here; their headers say
// which thread may set them.

template <class T> T& ProcessWide()
{
    static T value;
    return value;
}
