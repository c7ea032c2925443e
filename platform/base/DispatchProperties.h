#pragma once
// The automation properties of an option object as one table per class: a name with a getter and
// a setter over the object. The automation service walks the table; no class writes its own
// get/put pairs. An option class makes its table from its field table (settings/OptionValues.h,
// OptionFields::Dispatch). A property without a setter is read-only: its put succeeds and changes
// nothing.

#include <QByteArray>
#include <QVariant>

#include <functional>
#include <vector>

template <class T> struct DispatchProperty
{
    const char* name;
    std::function<QVariant(const T&)> get;
    std::function<void(T&, const QVariant&)> put; // may be empty
    // Its type on the session bus: 'i' a 32-bit number, 'n' a 16-bit one (booleans travel as 0
    // or -1), 's' text.
    char dbusType = 'i';
};

template <class T> class DispatchTable
{
public:
    DispatchTable(std::initializer_list<DispatchProperty<T>> properties) : m_props(properties) {}
    explicit DispatchTable(std::vector<DispatchProperty<T>> properties)
        : m_props(std::move(properties))
    {
    }

    const std::vector<DispatchProperty<T>>& Properties() const { return m_props; }

    const DispatchProperty<T>* Find(const char* name) const
    {
        for (const auto& p : m_props)
            if (qstricmp(p.name, name) == 0)
                return &p;
        return nullptr;
    }
    bool Get(const T& object, const char* name, QVariant& value) const
    {
        const auto* p = Find(name);
        if (!p)
            return false;
        value = p->get(object);
        return true;
    }
    bool Put(T& object, const char* name, const QVariant& value) const
    {
        const auto* p = Find(name);
        if (!p)
            return false;
        if (p->put)
            p->put(object, value);
        return true;
    }

private:
    std::vector<DispatchProperty<T>> m_props;
};
