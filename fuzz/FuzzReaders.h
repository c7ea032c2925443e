#pragma once
// The readers the fuzz targets drive, by name, each over one block of file data.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

namespace fuzzreaders {

using ReadFn = void (*)(const BYTE* data, size_t size);

struct Entry
{
    const char* name;
    ReadFn read;
    // Seed files: valid files of the format written by the program's writers.
    std::vector<std::vector<BYTE>> (*seeds)();
};

const std::vector<Entry>& Readers();
const Entry* Find(const char* name);

} // namespace fuzzreaders
