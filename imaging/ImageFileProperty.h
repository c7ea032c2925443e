#pragma once
// A file's additional facts: integer keys with texts, filled by the image readers and read by
// the writers. Every value is kept as text.

#include <string>
#include <vector>

// Keys in use.
constexpr int IMAGE_PROPERTY_SAVE_PARAM = 500;        // JPEG quality or GIF transparent index
constexpr int IMAGE_PROPERTY_TGA_RLE = 1000;          // "1" run-length coded, else "-1"
constexpr int IMAGE_PROPERTY_FRAME_DELAYS = 2000;     // 16-digit delays (ms), one after another
constexpr int IMAGE_PROPERTY_GIF_TRANSPARENT = 2002;  // read when key 500 is empty
constexpr int IMAGE_PROPERTY_JPEG_QUALITY_TAG = 20496; // read when key 500 is empty

class ImageFileProperty
{
public:
    // Replaces the text of an existing key or appends the pair.
    void SetValue(int nKey, const std::string& strValue);
    // The key's text, or the default.
    std::string GetValue(int nKey, const std::string& strDefault = "") const;

    const std::vector<int>& Keys() const { return m_KeyList; }
    const std::vector<std::string>& Values() const { return m_ValueList; }

private:
    std::vector<int> m_KeyList;
    std::vector<std::string> m_ValueList;
};
