#pragma once
// The network outputs' log ("quorvex.net"): every transfer that fails writes its reason here (the
// host and the library's or the server's answer; never the user name, password or whole address).

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)
