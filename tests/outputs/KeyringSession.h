#pragma once
// A private session bus with a keyring daemon on it, for the tests that store secrets. It lives
// for the whole test program and never touches the user's own session or keyrings.

#include <QString>

namespace testsupport {

// Starts the bus and the keyring once per process and points this process at them; false (with
// the reason) when either cannot be started.
bool StartKeyringSession(QString& reason);

} // namespace testsupport
