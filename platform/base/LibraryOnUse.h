#pragma once
// Shared libraries that only some features need (video, uploads, scanners) are opened the first
// time the program calls into them, not at start: each brings dozens of libraries of its own,
// and a capture run that never records, uploads or scans should not pay for loading them.
//
// The program calls such a library's functions by their own names, as declared by the library's
// headers; one file per library defines those names with QV_CALL_ON_USE, each definition finding
// the real function on its first call. The definitions are hidden, so the real library, once
// opened, still binds to its own functions.

#include <mutex>
#include <string>
#include <vector>

namespace quorvex {

class LibraryOnUse
{
public:
    // The files of the library, by their versioned names, opened together in this order.
    explicit LibraryOnUse(std::vector<std::string> files);
    ~LibraryOnUse() = default;
    LibraryOnUse(const LibraryOnUse&) = delete;
    LibraryOnUse& operator=(const LibraryOnUse&) = delete;

    // Opens the files on the first call; false, with the loader's reason in Error(), when one
    // cannot be opened. Features check this before their first call into the library.
    bool Available();
    const std::string& Error();

    // The address of the named function in the first file that has it. A function that cannot
    // be found ends the program with the loader's reason: a caller that checked Available()
    // never gets there, since a missing function means a library other than the one built for.
    void* Function(const char* name);

private:
    void Open();

    std::vector<std::string> m_files;
    std::vector<void*> m_handles;
    std::string m_error;
    std::once_flag m_once;
};

} // namespace quorvex

// Defines the function name of a C library with the return type ret, the parameter list params
// (types and names, in parentheses) and the argument list args (the names, in parentheses) as a
// call of the real function in library (a quorvex::LibraryOnUse&). A signature that differs from
// the library's header does not compile.
#define QV_CALL_ON_USE(library, ret, name, params, args)                                          \
    extern "C" __attribute__((visibility("hidden"))) ret name params                              \
    {                                                                                              \
        using Real = ret(*) params;                                                               \
        static const Real real = reinterpret_cast<Real>((library).Function(#name));               \
        return real args;                                                                          \
    }

// The same for a function that opens the library's use (an init, a handle's creation): when the
// library cannot be opened it returns failed (nothing for a void function), the failure its
// callers already handle, instead of ending the program.
#define QV_CALL_ON_USE_OR(library, failed, ret, name, params, args)                               \
    extern "C" __attribute__((visibility("hidden"))) ret name params                              \
    {                                                                                              \
        if (!(library).Available())                                                                \
            return failed;                                                                         \
        using Real = ret(*) params;                                                               \
        static const Real real = reinterpret_cast<Real>((library).Function(#name));               \
        return real args;                                                                          \
    }
