#pragma once
// A JPEG named alone on the command line starts decoding in the starter, at the reduced size the
// editor's opening preview shows, on a thread of its own while the program's libraries load
// (loading them takes about as long as the decoding), in the layout the preview scales (32-bit
// rows) so that it is not copied again. The program takes the picture for its preview, or drops
// it. The starter links no codec library: libjpeg is called here directly.

#include <cstdint>
#include <memory>
#include <vector>

struct EarlyPicture
{
    int width = 0, height = 0;         // as decoded
    int fullWidth = 0, fullHeight = 0; // as stored
    int eighths = 0;                   // the scale it was decoded at
    int channels = 0;                  // 1: grey; 4: blue, green, red, 255
    std::vector<uint8_t> rows;         // top row first, width * channels bytes each
    std::vector<uint8_t> exif;         // the file's EXIF block, when it has one
};

// Starts decoding `path` at the smallest scale in eighths that covers what fitting the picture
// into boxWidth x boxHeight needs; a file that is no colour or grey JPEG gives no picture.
void StartEarlyPicture(const char* path, int boxWidth, int boxHeight);
// The same for a command line that is one file name, fitted into the X display's screen; nothing
// for any other command line, or without an X display.
void StartEarlyPictureForCommandLine(int argc, char** argv);

// The picture of `path` (the same bytes as started with), waiting for the decoding; null when none
// was started for it or it could not be decoded. The first call after a start takes the picture
// or drops it (a null path, or another file, drops it without waiting); later calls give null.
// Until then a second start does nothing.
std::unique_ptr<EarlyPicture> TakeEarlyPicture(const char* path);
using EarlyPictureTaker = std::unique_ptr<EarlyPicture> (*)(const char* path);
