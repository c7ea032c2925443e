#pragma once
// Keeps the lines one logging category writes while the object lives; other categories pass on
// to the handler that was there before. One capture at a time.

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

class LogCapture
{
public:
    explicit LogCapture(const char* category) : m_category(category)
    {
        Current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::Keep);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        Current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines;

private:
    static LogCapture*& Current()
    {
        static LogCapture* current = nullptr;
        return current;
    }

    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        LogCapture* self = Current();
        if (!self)
            return;
        if (context.category && self->m_category == context.category)
            self->lines << message;
        else if (self->m_previous)
            self->m_previous(type, context, message);
    }

    QByteArray m_category;
    QtMessageHandler m_previous = nullptr;
};

} // namespace testsupport
