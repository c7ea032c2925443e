#pragma once
// A hotkey field: one key with its modifiers, typed into it as the key is pressed. The key is kept
// as the virtual-key code and the register-hotkey modifiers the settings store.

#include "settings/CommonSettings.h"

#include <QKeySequenceEdit>

class HotkeyField : public QKeySequenceEdit
{
public:
    explicit HotkeyField(QWidget* parent = nullptr);

    void SetEntry(const HotkeyEntry& entry);
    // The key shown; empty when the field is empty or holds a key the settings cannot store.
    HotkeyEntry GetEntry() const;

private:
    bool m_bFinishing = false;
};
