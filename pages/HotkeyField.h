#pragma once
// A hotkey field: one key with its modifiers, typed into it as the key is pressed. The key is kept
// as the virtual-key code and the register-hotkey modifiers the settings store. The Alt key of a
// button on the field's window (a wizard's Next, Back, Cancel) stays that button's: it presses the
// button and leaves the field as it was.

#include "settings/CommonSettings.h"

#include <QKeySequenceEdit>

#include <functional>

class CWnd;

class HotkeyField : public QKeySequenceEdit
{
public:
    explicit HotkeyField(QWidget* parent = nullptr);

    void SetEntry(const HotkeyEntry& entry);
    // The key shown; empty when the field is empty or holds a key the settings cannot store.
    HotkeyEntry GetEntry() const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Whether the key is the mnemonic of a button shown on the field's window.
    bool IsWindowButtonKey(const QKeyEvent* e) const;
    // Keeps the first chord of what the field holds and ends the typing of it.
    void KeepFirstChord();

    bool m_bFinishing = false;
};

// The hotkey fields of a dialog in table order: field i is what the look-up gives for i, and the
// first index it gives nothing for ends them.
struct HotkeyFieldList
{
    std::function<HotkeyField*(int index)> at;

    // Each field shows its table entry; a field past the table's end shows none.
    void Fill(const HotkeyTable& table) const;
    void Enable(bool on) const;
    // The dialog's activation check was clicked: the dialog takes its values, then the fields
    // follow the flag the check fills. A nested call (the check changing meanwhile) does nothing.
    void FollowActivation(CWnd* dialog, const int& active) const;
    // The table takes what the fields show, growing to the number of fields.
    void ReadInto(HotkeyTable& table) const;
};
