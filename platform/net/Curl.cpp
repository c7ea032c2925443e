// The type-checking macros would stand in for the two functions defined here with "...".
#define CURL_DISABLE_TYPECHECK
#include "platform/net/Curl.h"

#include "platform/base/LibraryOnUse.h"

#include <cstdarg>

namespace {

// A function-local static is made by the first call, so no library object exists before something
// here needs it.
quorvex::LibraryOnUse& Curl()
{
    static quorvex::LibraryOnUse library({"libcurl.so.4"});
    return library;
}

} // namespace

// Each entry names what the call returns when the library cannot be opened, then its return type,
// name, parameters and arguments. The fallback is left blank for functions that return nothing.
QV_CALL_ON_USE_OR(Curl(), CURLE_FAILED_INIT, CURLcode, curl_global_init, (long flags), (flags))
QV_CALL_ON_USE_OR(Curl(), nullptr, CURL*, curl_easy_init, (void), ())
QV_CALL_ON_USE_OR(Curl(), , void, curl_easy_cleanup, (CURL * curl), (curl))
QV_CALL_ON_USE_OR(Curl(), , void, curl_easy_reset, (CURL * curl), (curl))
QV_CALL_ON_USE_OR(Curl(), CURLE_FAILED_INIT, CURLcode, curl_easy_perform, (CURL * curl), (curl))
QV_CALL_ON_USE_OR(Curl(), Curl().Error().c_str(), const char*, curl_easy_strerror,
                  (CURLcode code), (code))
QV_CALL_ON_USE_OR(Curl(), nullptr, curl_slist*, curl_slist_append,
                  (curl_slist * list, const char* text), (list, text))
QV_CALL_ON_USE_OR(Curl(), , void, curl_slist_free_all, (curl_slist * list), (list))

// The value after the option is read as libcurl reads it: its type is in the option's number.
extern "C" __attribute__((visibility("hidden"))) CURLcode curl_easy_setopt(CURL* curl,
                                                                           CURLoption option, ...)
{
    // Tested before the lookup below, because the static pointer is set once and then kept for
    // good.
    if (!Curl().Available())
        return CURLE_FAILED_INIT;
    using Real = CURLcode (*)(CURL*, CURLoption, ...);
    // Called through a variadic type like the real function's, since variadic arguments may be
    // passed differently from ordinary ones.
    static const Real real = reinterpret_cast<Real>(Curl().Function("curl_easy_setopt"));
    va_list values;
    va_start(values, option);
    CURLcode code;
    // The kinds lie in rising blocks of 10000, so the tests must stay in this order. CURLOPT_URL
    // is 10002: not below 10000 but below 20000, so a pointer is read. The caller must pass
    // exactly the type read here; an int where a long is expected is not converted.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = real(curl, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        code = real(curl, option, va_arg(values, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        code = real(curl, option, va_arg(values, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        code = real(curl, option, va_arg(values, curl_off_t));
    else
        code = real(curl, option, va_arg(values, void*));
    va_end(values);
    return code;
}

// Every piece of information is written through a pointer.
extern "C" __attribute__((visibility("hidden"))) CURLcode curl_easy_getinfo(CURL* curl,
                                                                            CURLINFO info, ...)
{
    if (!Curl().Available())
        return CURLE_FAILED_INIT;
    using Real = CURLcode (*)(CURL*, CURLINFO, ...);
    static const Real real = reinterpret_cast<Real>(Curl().Function("curl_easy_getinfo"));
    va_list values;
    va_start(values, info);
    // Object pointers are passed alike whatever they point to, so void* can carry a long* as well
    // as a char**; libcurl knows the real type from info.
    void* out = va_arg(values, void*);
    va_end(values);
    return real(curl, info, out);
}
