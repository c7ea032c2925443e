/*
 * Fills the fixed version record from the program's four version numbers, with the same value as
 * file and product version.
 */
#include "app/FileVersion.h"

BOOL GetOwnFileVersion(VS_FIXEDFILEINFO& info)
{
    constexpr DWORD kSignature = 0xFEEF04BD;
    constexpr DWORD kStructVersion = 0x00010000;
    constexpr DWORD kApplication = 1; // file type: an application
    // Two 16-bit parts share each word: 9 and 0 give 0x00090000.
    const DWORD ms = DWORD(kProgramVersion[0]) << 16 | kProgramVersion[1];
    const DWORD ls = DWORD(kProgramVersion[2]) << 16 | kProgramVersion[3];
    info = VS_FIXEDFILEINFO{kSignature, kStructVersion, ms, ls, ms, ls, 0x3F, 0, 0, kApplication,
                            0, 0, 0};
    return TRUE;
}
