#pragma once
// The custom convolution filter file (".acf"): exactly 54 bytes, 27 signed 16-bit values, each
// high byte first: the 25 cells of a 5 x 5 kernel row by row, then the divisor, then the offset.

#include <filesystem>
#include <vector>

constexpr int kCustomFilterValueCount = 27;
constexpr int kCustomFilterFileSize = 2 * kCustomFilterValueCount;

// Clears values and reads the 27 values; false (values left empty) when the file cannot be read
// or has any other length.
bool ReadCustomFilterFile(const std::filesystem::path& path, std::vector<int>& values);
// Writes exactly 27 values (each kept to 16 bits); false for another count or when the file
// cannot be written. The file is written to a temporary name and renamed.
bool WriteCustomFilterFile(const std::filesystem::path& path, const std::vector<int>& values);
