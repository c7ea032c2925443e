#pragma once
// The scanner library (SANE) as the program uses it: its own header and names, but the library
// is opened by the first call into it (platform/base/LibraryOnUse.h). When it cannot be opened,
// sane_init fails with SANE_STATUS_UNSUPPORTED and sane_strstatus gives the loader's reason.

#include <sane/sane.h>
