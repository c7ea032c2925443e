#pragma once
// The one table of image file extensions. Each row names an extension (lower case, without its
// dot), its image type (the image library's format number, which the file-type rows of the open
// and save dialogs and the image handles share) and the lookups that know it. The lookups have
// always answered for different sets of names, and callers rely on that: the dialogs' file types
// leave out ".j2k", which the image library takes as a bare code stream; the image handles know
// the first eight types and three the library has no codec for (".psd", ".xpm", ".vrk").

#include <span>
#include <string_view>

namespace codecs {

// Image types beyond the library's own format numbers; only the image handles know them.
constexpr int kImageTypePsd = 20;
constexpr int kImageTypeXpm = 21;
constexpr int kImageTypeVrk = 23;

enum ImageExtensionUse : unsigned
{
    kListedType = 1u,  // a file type of the open and save dialogs
    kLibraryName = 2u, // the image library's lookup by name
    kHandleType = 4u,  // the image handles' lookup by path
};

struct ImageExtension
{
    const char* extension;
    int type;
    unsigned uses;    // ImageExtensionUse bits
    const char* mime; // what an encoder of the type is found by; null where none writes it
};

std::span<const ImageExtension> ImageExtensions();

// The type of an extension (any case, without its dot) for that lookup; 0 when it has none.
int ImageTypeOfExtension(std::string_view extension, ImageExtensionUse use);
// The type's first extension ("jpg" for JPEG); null for a type without one.
const char* ImageTypeExtension(int type);
// The MIME type an encoder of the type is found by; null where no encoder writes it.
const char* ImageTypeMime(int type);

} // namespace codecs
