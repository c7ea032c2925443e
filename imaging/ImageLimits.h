#pragma once
// The largest picture the program makes: the one size limit every maker and reader shares
// (platform/codecs/DibImage.h), and serialised images carry their byte count as an int, so no
// pixel block may be larger than that allows.

// Whether a picture of that size and depth can be made.
bool FitsImageLimit(int width, int height, int colorBits);
