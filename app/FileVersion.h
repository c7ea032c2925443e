#pragma once
// The program's own version, in the fixed file-version record of 52 bytes.

#include "platform/base/WinTypes.h"

struct VS_FIXEDFILEINFO
{
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The program's version (major, minor, build, revision).
constexpr WORD kProgramVersion[4] = {9, 0, 0, 0};

// Fills the record; FALSE when the program carries no version.
BOOL GetOwnFileVersion(VS_FIXEDFILEINFO& info);
