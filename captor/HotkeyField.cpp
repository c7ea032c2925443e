#include "captor/HotkeyField.h"

#include "engine/CaptureTimeDialogs.h"
#include "settings/VirtualKeyTable.h"

HotkeyField::HotkeyField(QWidget* parent) : QKeySequenceEdit(parent)
{
    // One chord only: the first key combination typed is the hotkey, and the field stops waiting
    // for a second one (it would show "Ctrl+Shift+K, ..." meanwhile).
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& seq) {
        if (m_bFinishing || seq.isEmpty())
            return;
        m_bFinishing = true;
        const QKeySequence first(seq[0]);
        clear();
        setKeySequence(first);
        m_bFinishing = false;
    });
}

void HotkeyField::SetEntry(const HotkeyEntry& entry)
{
    const int key = entry.virtualKey ? VirtualKeyToQtKey(entry.virtualKey) : 0;
    if (!key) {
        clear();
        return;
    }
    setKeySequence(QKeySequence(QKeyCombination(QtModifiersOf(entry.modifiers), Qt::Key(key))));
}

HotkeyEntry HotkeyField::GetEntry() const
{
    const QKeySequence seq = keySequence();
    if (seq.isEmpty())
        return {};
    const QKeyCombination chord = seq[0];
    const UINT vk = QtKeyToVirtualKey(chord.key());
    if (!vk)
        return {};
    return {HotkeyModifiersOf(chord.keyboardModifiers()), vk};
}
