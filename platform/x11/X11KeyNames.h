#pragma once
// Key names as the X server's key-symbol table gives them.

#include <QString>

namespace x11 {

// The name of a key symbol ("Control_L", "A", "F5", "Print"); empty for none.
QString KeysymName(unsigned long keysym);

} // namespace x11
