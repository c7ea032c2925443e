#include "pages/HotkeyField.h"

#include "capturewindows/CaptureTimeDialogs.h"
#include "platform/framework/CWnd.h"
#include "settings/VirtualKeyTable.h"

#include <QKeyEvent>

HotkeyField::HotkeyField(QWidget* parent) : QKeySequenceEdit(parent)
{
    // One chord only: the first key combination typed or given is the hotkey.
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, [this] { KeepFirstChord(); });
}

void HotkeyField::keyPressEvent(QKeyEvent* e)
{
    QKeySequenceEdit::keyPressEvent(e);
    // The key of a chord (a modifier alone adds none) ends the typing at once: the field does not
    // wait a second for more, showing "Ctrl+Shift+K, ..." meanwhile.
    if (!keySequence().isEmpty())
        KeepFirstChord();
}

void HotkeyField::KeepFirstChord()
{
    const QKeySequence seq = keySequence();
    if (m_bFinishing || seq.isEmpty())
        return;
    m_bFinishing = true;
    const QKeySequence first(seq[0]);
    clear();
    setKeySequence(first);
    m_bFinishing = false;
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

void HotkeyFieldList::Fill(const HotkeyTable& table) const
{
    for (int i = 0; HotkeyField* field = at(i); ++i)
        field->SetEntry(size_t(i) < table.size() ? table[size_t(i)] : HotkeyEntry{});
}

void HotkeyFieldList::Enable(bool on) const
{
    for (int i = 0; HotkeyField* field = at(i); ++i)
        field->setEnabled(on);
}

void HotkeyFieldList::FollowActivation(CWnd* dialog, const int& active) const
{
    static bool running = false; // the UI thread's
    if (running)
        return;
    running = true;
    dialog->UpdateData(TRUE);
    Enable(active != 0);
    running = false;
}

void HotkeyFieldList::ReadInto(HotkeyTable& table) const
{
    for (int i = 0; HotkeyField* field = at(i); ++i) {
        if (size_t(i) >= table.size())
            table.resize(size_t(i) + 1);
        table[size_t(i)] = field->GetEntry();
    }
}
