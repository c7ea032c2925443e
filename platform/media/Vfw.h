#pragma once
// The video-file words the recorder and its options share: four-character codes, the
// compressor-choice record that profiles keep, the result codes of the AVI writers and the
// flags of a sound given by name or in memory.

#include "platform/base/WinTypes.h"
#include "platform/shell/ShellTypes.h" // HRESULT, S_OK, E_FAIL

constexpr DWORD MakeFourCC(char a, char b, char c, char d)
{
    return DWORD(BYTE(a)) | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)) << 16 | DWORD(BYTE(d)) << 24;
}

constexpr DWORD ICTYPE_VIDEO = MakeFourCC('v', 'i', 'd', 'c');
constexpr DWORD ICMF_COMPVARS_VALID = 1;

// Handlers the frame writer knows.
constexpr DWORD kHandlerDIB = MakeFourCC('D', 'I', 'B', ' ');
constexpr DWORD kHandlerMRLE = MakeFourCC('M', 'R', 'L', 'E');
constexpr DWORD kHandlerMSVC = MakeFourCC('M', 'S', 'V', 'C');
constexpr DWORD kHandlerMJPG = MakeFourCC('M', 'J', 'P', 'G');

// The compression-variables record: 64 bytes, handles and pointers kept as 32-bit slots.
struct COMPVARS
{
    LONG cbSize;
    DWORD dwFlags;
    DWORD hic; // an open compressor; 0 for none
    DWORD fccType;
    DWORD fccHandler;
    DWORD lpbiIn;
    DWORD lpbiOut;
    DWORD lpBitsOut;
    DWORD lpBitsPrev;
    LONG lFrame;
    LONG lKey;
    LONG lDataRate;
    LONG lQ;
    LONG lKeyCount;
    DWORD lpState;
    LONG cbState;
};
static_assert(sizeof(COMPVARS) == 64, "the compressor record is 64 bytes");


constexpr HRESULT MakeAviError(int n)
{
    return HRESULT(0x80044000u + unsigned(n));
}
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = MakeAviError(101);
constexpr HRESULT AVIERR_BADFORMAT = MakeAviError(102);
constexpr HRESULT AVIERR_MEMORY = MakeAviError(103);
constexpr HRESULT AVIERR_BADFLAGS = MakeAviError(105);
constexpr HRESULT AVIERR_BADPARAM = MakeAviError(106);
constexpr HRESULT AVIERR_BADHANDLE = MakeAviError(108);
constexpr HRESULT AVIERR_FILEREAD = MakeAviError(109);
constexpr HRESULT AVIERR_FILEWRITE = MakeAviError(110);
constexpr HRESULT AVIERR_FILEOPEN = MakeAviError(111);
constexpr HRESULT AVIERR_ERROR = MakeAviError(199);

constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_FILENAME = 0x00020000;
