// Writes the seed corpus of every fuzz target: <folder>/<reader>/seed-<n>.

#include "FuzzReaders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    for (const fuzzreaders::Entry& e : fuzzreaders::Readers()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / e.name;
        // Creates the corpus folder too when needed and accepts folders that already exist.
        std::filesystem::create_directories(folder);
        // Numbering restarts for each reader, so a second run overwrites seeds of the same number
        // but leaves other files in the folder alone.
        int n = 0;
        for (const auto& seed : e.seeds()) {
            std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
        }
    }
    return 0;
}
