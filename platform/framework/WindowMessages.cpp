/*
 * Hands out process-wide numbers for named messages and clipboard formats and turns them back into
 * names. Both kinds go through one locked registry, so a name registered as a message and as a
 * format gets the same number.
 */
#include "platform/framework/WindowMessages.h"

#include <QHash>
#include <QStringList>

#include <mutex>

namespace {

constexpr UINT kLastRegisteredNumber = 0xFFFF;

struct Registry
{
    std::mutex lock;
    QHash<QString, UINT> numbers;
    QStringList names; // index = number - kFirstRegisteredNumber
};

Registry& messageRegistry()
{
    static Registry r;
    return r;
}

} // namespace

UINT RegisterWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return 0;
    Registry& r = messageRegistry();
    std::lock_guard lock(r.lock);
    if (const auto it = r.numbers.constFind(name); it != r.numbers.constEnd())
        return it.value();
    // Names are only ever appended, so the list size gives the next number: with three names
    // stored, the next is 0xC003. The range ends after 0x4000 names.
    const UINT number = kFirstRegisteredNumber + UINT(r.names.size());
    if (number > kLastRegisteredNumber)
        return 0;
    r.numbers.insert(name, number);
    r.names << name;
    return number;
}

UINT RegisterClipboardFormat(const QString& name)
{
    return RegisterWindowMessage(name);
}

QString GetRegisteredName(UINT number)
{
    Registry& r = messageRegistry();
    std::lock_guard lock(r.lock);
    if (number < kFirstRegisteredNumber)
        return {};
    const qsizetype index = qsizetype(number - kFirstRegisteredNumber);
    return index < r.names.size() ? r.names[index] : QString();
}

QString ClipboardFormatMimeType(UINT format)
{
    const QString name = GetRegisteredName(format);
    return name.isEmpty() ? QString() : "application/x-quorvex-" + name;
}
