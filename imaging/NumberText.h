#pragma once
// The library's number/text conversions: decimal text through string streams. Text that does
// not start with a number reads as 0.

#include <string>

// nMinWidth pads the int form on the left with "0".
std::string NumberToText(int n, int nMinWidth = 0);
std::string NumberToText(long n);
std::string NumberToText(unsigned long n);
std::string NumberToText(unsigned short n);

int TextToInt(const std::string& s);
long TextToLong(const std::string& s);
unsigned long TextToULong(const std::string& s);
unsigned short TextToUShort(const std::string& s);
