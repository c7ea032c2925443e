#pragma once
// Test pictures with every pixel distinct where the depth allows, and pixel comparisons by
// colour, for the file tests.

#include "imaging/FCObjImage.h"

#include <QString>

#include <string>
#include <vector>

namespace imagetest {

// A width × height picture at bpp: palette images get a colourful palette (black and white at
// 1 bit when bw is set) and a pattern using every index; true-colour images a gradient, with
// varied alpha at 32 bits when alpha is set (else 255).
FCObjImage MakePicture(int width, int height, int bpp, bool alpha = false, bool bw = false);

// A smooth 24-bit gradient, as photographs and screen backgrounds are (for lossy formats).
FCObjImage MakeSmoothPicture(int width, int height);

// The pixel as blue, green, red, alpha (alpha 255 below 32 bits).
DWORD PixelBgra(const FCObjImage& img, int x, int y);

// Number of pixels whose colour differs by more than tolerance in any channel (alpha compared
// only when both are 32 bits); -1 when the sizes differ.
long CountDifferent(const FCObjImage& a, const FCObjImage& b, int tolerance = 0,
                    bool compareAlpha = true);

// Runs a program; its standard output and the exit code.
int RunProgram(const QString& program, const QStringList& args, QString* output = nullptr);

// ImageMagick's count of differing pixels between two files; -1 when it could not compare.
long MagickDifference(const QString& a, const QString& b, const QString& fuzz = QString());

std::string Path(const QString& name);

// One field of a TIFF directory: SHORT (3) or LONG (4) values.
struct TiffField
{
    WORD tag;
    WORD type;
    std::vector<uint32_t> values;
};
// A little-endian TIFF of one page laid out by hand: its data at offset 8 (so a strip or tile
// offset of 8 is the data's start), then the directory of these fields, in tag order, with the
// values that do not fit their entry behind it.
std::vector<BYTE> BuildTiff(std::vector<TiffField> fields, const std::vector<BYTE>& data);

// The CRC-32 of PNG chunks and zlib.
uint32_t Crc32(const BYTE* p, size_t n);

// A PNG laid out by hand: its header (colour type, bit depth), the chunks given (type and
// payload) before the data, and rows of samples as the file stores them (big-endian at 16 bits),
// each given its filter byte 0.
struct PngChunk
{
    std::string type;
    std::vector<BYTE> data;
};
std::vector<BYTE> BuildPng(uint32_t width, uint32_t height, int colourType, int depth,
                           const std::vector<PngChunk>& chunks,
                           const std::vector<std::vector<BYTE>>& rows);

} // namespace imagetest
