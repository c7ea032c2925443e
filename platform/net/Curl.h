#pragma once
// libcurl as the program uses it: its own header and names, but the library is opened by the
// first call into it (platform/base/LibraryOnUse.h). When it cannot be opened, every call fails
// the way libcurl reports failures (no handle, CURLE_FAILED_INIT) and curl_easy_strerror gives
// the loader's reason.

#include <curl/curl.h>
