#pragma once
// The desktop session of the bed a stream test runs in (tests/common/pipewire-bed, or the sway
// bed through a wrapper that names the same two variables), which the test main hides from every
// test: back before the first use of the bus or of the screen back end. The fake portal's controls
// (tests/common/fake_screencast_portal.py) are called through FakePortal.

#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace rectest {

class BedSession : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (auto [name, from] : {std::pair{"DBUS_SESSION_BUS_ADDRESS", "PIPEWIRE_BED_BUS"},
                                  std::pair{"XDG_RUNTIME_DIR", "PIPEWIRE_BED_RUNTIME"}})
            if (const char* value = std::getenv(from))
                setenv(name, value, 1);
        setenv("XDG_SESSION_TYPE", "wayland", 1);
    }
};

// Calls one of the fake portal's controls on the bed's bus; a call that fails fails the test.
inline QDBusMessage FakePortal(const char* method, const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.quorvex.test.FakePortal", method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method << qPrintable(reply.errorMessage());
    return reply;
}

} // namespace rectest
