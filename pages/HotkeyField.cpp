#include "pages/HotkeyField.h"

#include "capturewindows/CaptureTimeDialogs.h"
#include "platform/framework/CWnd.h"
#include "settings/VirtualKeyTable.h"

#include <QAbstractButton>
#include <QKeyEvent>

HotkeyField::HotkeyField(QWidget* parent) : QKeySequenceEdit(parent)
{
    // One chord only: the first key combination typed or given is the hotkey.
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, [this] { KeepFirstChord(); });
}

bool HotkeyField::IsWindowButtonKey(const QKeyEvent* e) const
{
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
    for (const QAbstractButton* button : window()->findChildren<QAbstractButton*>())
        if (button->isVisible() &&
            QKeySequence::mnemonic(button->text()).matches(pressed) == QKeySequence::ExactMatch)
            return true;
    return false;
}

bool HotkeyField::event(QEvent* e)
{
    // Not taken over: the window's shortcut map gives the key to the button.
    if (e->type() == QEvent::ShortcutOverride && IsWindowButtonKey(static_cast<QKeyEvent*>(e))) {
        e->ignore();
        return false;
    }
    return QKeySequenceEdit::event(e);
}

void HotkeyField::keyPressEvent(QKeyEvent* e)
{
    // The key of a button that is grey reaches the field all the same: it types nothing.
    if (IsWindowButtonKey(e)) {
        e->ignore();
        return;
    }
    // A modifier alone is no key: the field keeps what it shows until a key comes (else the Alt
    // of a button's key would empty it).
    switch (e->key()) {
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        e->accept();
        return;
    default:
        break;
    }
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
