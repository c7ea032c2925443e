#pragma once
// The automation properties of an option object as one table per class: a name with a getter and
// a setter over the object. The automation service walks the table; no class writes its own
// get/put pairs. An option class makes its table from its field table (platform/registry/OptionFields.h,
// OptionFields::Dispatch); a class whose properties are not its stored fields (the capture
// profiles) lists them with the dispatch:: makers below. A property without a setter ignores a
// put (it succeeds and changes nothing); a read-only one refuses it.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

template <class T> struct DispatchProperty
{
    const char* name;
    std::function<QVariant(const T&)> get;
    std::function<void(T&, const QVariant&)> put; // may be empty
    // Its type on the session bus: 'i' a 32-bit number, 'n' a 16-bit one (booleans travel as 0
    // or -1), 's' text.
    char dbusType = 'i';
    // Refused to scripts that set it (a property that reports what the object did).
    bool readOnly = false;
    // The numbers a put may set; a put outside them is refused and changes nothing.
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
    // A yes or no: 0 for no, -1 (an automation boolean) or 1 for yes.
    bool yesNo = false;

    DispatchProperty Range(int lo, int hi) const
    {
        DispatchProperty copy = *this;
        copy.min = lo;
        copy.max = hi;
        return copy;
    }
    DispatchProperty YesNo() const
    {
        DispatchProperty copy = Range(-1, 1);
        copy.yesNo = true;
        return copy;
    }
    bool Accepts(const QVariant& value) const
    {
        if (dbusType == 's')
            return true;
        const int n = value.toInt();
        return n >= min && n <= max;
    }
    // What a put may set, for a refusal ("0 to 13", "0 or more").
    QString Allowed() const
    {
        if (yesNo)
            return QStringLiteral("0 (no), or -1 or 1 (yes)");
        if (max == std::numeric_limits<int>::max())
            return QStringLiteral("%1 or more").arg(min);
        return QStringLiteral("%1 to %2").arg(min).arg(max);
    }
};

// Properties of a member, for classes whose table is not made from stored fields. The member may
// belong to a base class of T.
namespace dispatch {

template <class T, class C, class M> DispatchProperty<T> Number(const char* name, M C::*member)
{
    static_assert(std::is_base_of_v<C, T>);
    return {name, [member](const T& o) { return QVariant(int(o.*member)); },
            [member](T& o, const QVariant& v) { o.*member = M(v.toInt()); }, 'i'};
}

// A 16-bit number: read cut to 16 bits; a put is stored sign-extended.
template <class T, class C, class M> DispatchProperty<T> Short(const char* name, M C::*member)
{
    static_assert(std::is_base_of_v<C, T>);
    return {name, [member](const T& o) { return QVariant(int(short(o.*member))); },
            [member](T& o, const QVariant& v) { o.*member = M(v.toInt()); }, 'n'};
}

// A boolean: read as 0 or -1, stored as the number put (0, -1 or 1).
template <class T, class C, class M> DispatchProperty<T> Boolean(const char* name, M C::*member)
{
    static_assert(std::is_base_of_v<C, T>);
    return DispatchProperty<T>{name, [member](const T& o) { return QVariant(o.*member ? -1 : 0); },
                               [member](T& o, const QVariant& v) { o.*member = M(v.toInt()); }, 'n'}
        .YesNo();
}

// A process-wide number behind one property of every object of the class.
template <class T, class V> DispatchProperty<T> Shared(const char* name, V* value, char type)
{
    return {name,
            [value, type](const T&) { return QVariant(type == 'n' ? int(short(*value)) : int(*value)); },
            [value](T&, const QVariant& v) { *value = V(v.toInt()); }, type};
}

template <class T, class C> DispatchProperty<T> ReadOnlyText(const char* name, QString C::*member)
{
    static_assert(std::is_base_of_v<C, T>);
    DispatchProperty<T> p{name, [member](const T& o) { return QVariant(o.*member); }, nullptr, 's'};
    p.readOnly = true;
    return p;
}

} // namespace dispatch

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
    // False for a name the table does not have, or a number outside the property's range.
    bool Put(T& object, const char* name, const QVariant& value) const
    {
        const auto* p = Find(name);
        if (!p || !p->Accepts(value))
            return false;
        if (p->put)
            p->put(object, value);
        return true;
    }

private:
    std::vector<DispatchProperty<T>> m_props;
};
