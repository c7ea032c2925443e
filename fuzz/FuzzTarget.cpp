// The libFuzzer target of every reader, compiled once: the reader it drives is named by the
// one-line file each target adds (FuzzReaderName.c).

#include "FuzzReaders.h"

#include <QLoggingCategory>

#include <cstdlib>

extern "C" const char kFuzzReader[];

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Damaged input is the rule here; the readers' logged reasons would only slow every run.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvex.codecs=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzzreaders::Entry* entry = fuzzreaders::Find(kFuzzReader);
    if (!entry)
        std::abort();
    entry->read(data, size);
    return 0;
}
