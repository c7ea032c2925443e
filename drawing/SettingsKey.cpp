/*
 * Reading opens the key read-only, writing creates it; m_open keeps the outcome.
 */
#include "drawing/SettingsKey.h"

SettingsKey::SettingsKey(const QString& path, Mode mode)
{
    m_reg = &m_sp.Create(FALSE, mode == ForReading);
    m_open = mode == ForWriting ? m_reg->CreateKey(path) : m_reg->Open(path);
}
