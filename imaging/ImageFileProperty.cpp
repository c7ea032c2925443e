/*
 * Keeps keys and texts in two parallel lists, where a key and its text share an index, and looks
 * keys up by linear search.
 */
#include "imaging/ImageFileProperty.h"

#include <algorithm>

void ImageFileProperty::SetValue(int nKey, const std::string& strValue)
{
    const auto it = std::find(m_KeyList.begin(), m_KeyList.end(), nKey);
    if (it != m_KeyList.end()) {
        m_ValueList[size_t(it - m_KeyList.begin())] = strValue;
        return;
    }
    // Both lists must grow together, or later lookups would pair keys with wrong texts.
    m_KeyList.push_back(nKey);
    m_ValueList.push_back(strValue);
}

std::string ImageFileProperty::GetValue(int nKey, const std::string& strDefault) const
{
    const auto it = std::find(m_KeyList.begin(), m_KeyList.end(), nKey);
    return it == m_KeyList.end() ? strDefault : m_ValueList[size_t(it - m_KeyList.begin())];
}
