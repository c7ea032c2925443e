/*
 * Answers lookups between file extensions, image type numbers and MIME types from one constant
 * table scanned from top to bottom. Going from an extension to a type respects the row's use bits,
 * while going from a type to its extension or MIME type takes the first row of that type, whatever
 * its uses. Row order therefore matters.
 */
#include "platform/codecs/ImageExtensions.h"

#include "platform/codecs/CxImage.h"

namespace codecs {
namespace {

constexpr unsigned kAll = kListedType | kLibraryName | kHandleType;
constexpr unsigned kListed = kListedType | kLibraryName;

// A type's first row gives its extension; the rows of one type stay together.
constexpr ImageExtension kExtensions[] = {
    {"bmp", CXIMAGE_FORMAT_BMP, kAll, nullptr},
    {"gif", CXIMAGE_FORMAT_GIF, kAll, nullptr},
    {"jpg", CXIMAGE_FORMAT_JPG, kAll, nullptr},
    {"jpeg", CXIMAGE_FORMAT_JPG, kAll, nullptr},
    {"png", CXIMAGE_FORMAT_PNG, kAll, "image/png"},
    {"ico", CXIMAGE_FORMAT_ICO, kAll, nullptr},
    {"tif", CXIMAGE_FORMAT_TIF, kAll, "image/tiff"},
    {"tiff", CXIMAGE_FORMAT_TIF, kAll, "image/tiff"},
    {"tga", CXIMAGE_FORMAT_TGA, kAll, nullptr},
    {"pcx", CXIMAGE_FORMAT_PCX, kAll, nullptr},
    {"wbmp", CXIMAGE_FORMAT_WBMP, kListed, nullptr},
    {"wmf", CXIMAGE_FORMAT_WMF, kListed, nullptr},
    {"emf", CXIMAGE_FORMAT_WMF, kListed, nullptr},
    {"jp2", CXIMAGE_FORMAT_JP2, kListed, nullptr},
    {"j2c", CXIMAGE_FORMAT_JPC, kListed, nullptr},
    {"jpc", CXIMAGE_FORMAT_JPC, kListed, nullptr},
    {"j2k", CXIMAGE_FORMAT_JPC, kLibraryName, nullptr},
    {"pgx", CXIMAGE_FORMAT_PGX, kListed, nullptr},
    {"pnm", CXIMAGE_FORMAT_PNM, kListed, nullptr},
    {"pgm", CXIMAGE_FORMAT_PNM, kListed, nullptr},
    {"ppm", CXIMAGE_FORMAT_PNM, kListed, nullptr},
    {"ras", CXIMAGE_FORMAT_RAS, kListed, nullptr},
    {"jbg", CXIMAGE_FORMAT_JBG, kListed, nullptr},
    {"mng", CXIMAGE_FORMAT_MNG, kListed, nullptr},
    {"jng", CXIMAGE_FORMAT_MNG, kListed, nullptr},
    {"ska", CXIMAGE_FORMAT_SKA, kListed, nullptr},
    {"psd", kImageTypePsd, kHandleType, nullptr},
    {"xpm", kImageTypeXpm, kHandleType, nullptr},
    {"vrk", kImageTypeVrk, kHandleType, nullptr},
};

// Folds only ASCII capitals of text, so the table's side must already be lower case. Both must end
// together: "jp" against "jpg" stops after two letters with 'g' left over, and does not match.
bool sameIgnoringCase(std::string_view text, const char* lower)
{
    size_t i = 0;
    for (; i < text.size() && lower[i]; ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != lower[i])
            return false;
    }
    return i == text.size() && !lower[i];
}

} // namespace

std::span<const ImageExtension> ImageExtensions()
{
    return kExtensions;
}

// The same name can answer differently by use: "j2k" gives the JPC type for kLibraryName but 0 for
// kListedType.
int ImageTypeOfExtension(std::string_view extension, ImageExtensionUse use)
{
    for (const ImageExtension& row : kExtensions)
        if ((row.uses & use) && sameIgnoringCase(extension, row.extension))
            return row.type;
    return 0;
}

// The way back need not return the name that went in: "jpeg" leads to the JPG type, whose first
// row says "jpg".
const char* ImageTypeExtension(int type)
{
    for (const ImageExtension& row : kExtensions)
        if (row.type == type)
            return row.extension;
    return nullptr;
}

// Reads the type's first row only, so a MIME type has to stand there to be found.
const char* ImageTypeMime(int type)
{
    for (const ImageExtension& row : kExtensions)
        if (row.type == type)
            return row.mime;
    return nullptr;
}

} // namespace codecs
