#pragma once
// The automation classes scripts create by ProgID: each with its interface name and its
// properties (name, bus type, get and put) over an object of its own.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class CCapture;

struct AutomationPropertyInfo
{
    QString name;
    char dbusType; // 'i' 32-bit, 'n' 16-bit (booleans 0 or -1), 's' text
    bool writable;
};

class AutomationObject
{
public:
    virtual ~AutomationObject() = default;
    virtual std::vector<AutomationPropertyInfo> Properties() const = 0;
    // False for a name the class does not have.
    virtual bool Get(const QString& name, QVariant& value) const = 0;
    virtual bool Put(const QString& name, const QVariant& value) = 0;
    // Why a put of that value is refused ("Input takes 0 to 13"); empty when it is taken.
    virtual QString Refusal(const QString&, const QVariant&) const { return {}; }
    // The profile its Capture() runs; none for a class without that method.
    virtual CCapture* Profile() { return nullptr; }
    // The auto-scroll options of its window input (GetAutoScrollOptions()), which live as long
    // as this object; none for a class without that method.
    virtual AutomationObject* AutoScrollOptions() { return nullptr; }
};

struct AutomationClass
{
    const char* progId;
    const char* interfaceName; // "IWindowOptions"
    std::function<std::unique_ptr<AutomationObject>()> make;
};

// Every creatable class, in ProgID order.
const std::vector<AutomationClass>& AutomationClasses();
const AutomationClass* FindAutomationClass(const QString& progId);
