#include "captor/HotkeyField.h"

#include "engine/CaptureTimeDialogs.h"
#include "settings/VirtualKeyTable.h"

namespace {

Qt::KeyboardModifiers QtModifiers(UINT m)
{
    Qt::KeyboardModifiers mods;
    if (m & MOD_ALT)
        mods |= Qt::AltModifier;
    if (m & MOD_CONTROL)
        mods |= Qt::ControlModifier;
    if (m & MOD_SHIFT)
        mods |= Qt::ShiftModifier;
    return mods;
}

UINT HotkeyModifiers(Qt::KeyboardModifiers mods)
{
    UINT m = 0;
    if (mods & Qt::AltModifier)
        m |= MOD_ALT;
    if (mods & Qt::ControlModifier)
        m |= MOD_CONTROL;
    if (mods & Qt::ShiftModifier)
        m |= MOD_SHIFT;
    return m;
}

} // namespace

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
    setKeySequence(QKeySequence(QKeyCombination(QtModifiers(entry.modifiers), Qt::Key(key))));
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
    return {HotkeyModifiers(chord.keyboardModifiers()), vk};
}
