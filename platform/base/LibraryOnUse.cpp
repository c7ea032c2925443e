#include "platform/base/LibraryOnUse.h"

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace quorvex {

LibraryOnUse::LibraryOnUse(std::vector<std::string> files) : m_files(std::move(files)) {}

void LibraryOnUse::Open()
{
    std::call_once(m_once, [this] {
        for (const std::string& file : m_files) {
            // Into the global scope, as when the library was linked at start: libsane loads its
            // backends itself, and with a local scope each backend it unloads on sane_exit took
            // the strings it still held with it (a leak on every device listing).
            void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
            if (!handle) {
                const char* why = dlerror();
                m_error = why ? why : file + ": cannot be opened";
                // Half a set is no use: what was opened stays loaded, but nothing is looked up.
                m_handles.clear();
                return;
            }
            m_handles.push_back(handle);
        }
    });
}

bool LibraryOnUse::Available()
{
    Open();
    return m_error.empty();
}

const std::string& LibraryOnUse::Error()
{
    Open();
    return m_error;
}

void* LibraryOnUse::Function(const char* name)
{
    Open();
    for (void* handle : m_handles)
        if (void* address = dlsym(handle, name))
            return address;
    std::fprintf(stderr, "quorvex: %s: %s\n", name,
                 m_error.empty() ? "not found in the library it was built with" : m_error.c_str());
    std::abort();
}

} // namespace quorvex
