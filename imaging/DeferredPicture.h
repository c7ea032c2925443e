#pragma once
// A large JPEG opened to be looked at is not decoded whole at once: its file's bytes are kept, a
// picture reduced to the screen is decoded (the decoder scales as it decodes, a fraction of the
// cost), and the whole picture is decoded the first time anything reads its pixels.

#include "imaging/FCObjImage.h"

#include <filesystem>

// Makes `img` such a picture of the file when it is a colour or grey JPEG larger than what fits
// boxWidth x boxHeight (device pixels). The reduced picture covers that fit, decoded from the
// same bytes, so a file damaged anywhere fails here and not later. False (image untouched) for
// anything else: the caller reads the file whole.
bool LoadJpegDeferred(FCObjImage& img, const std::filesystem::path& path, int boxWidth,
                      int boxHeight);
