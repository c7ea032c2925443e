#pragma once
// A processor's stored values, said once: one table per processor class gives each value's
// stored name and the member (or the pair of accessors) it comes from, and the table alone
// writes the values under a filter's key and reads them back.
//
//   const ProcessorFields<FCPixelMosaic>& FCPixelMosaic::Fields()
//   {
//       using namespace processorfields;
//       static const ProcessorFields<FCPixelMosaic> fields(
//           {Value("Block", &FCPixelMosaic::m_nBlock)},
//           [](FCPixelMosaic& p) { p.m_nBlock = std::max(p.m_nBlock, 2); });
//       return fields;
//   }
//   bool FCPixelMosaic::SaveToRegistry(const std::string& key) { return Fields().Save(key, *this); }
//
// Saving opens (creates) the key and writes the table in order, stopping at the first value the
// store refuses; loading opens the key read-only and reads in the same order, stopping at the
// first value that is missing (the members after it keep what they hold). After a load, whole
// or not, the table's settling step brings the members back into the limits the processor runs
// with. A class built on another starts its table with its base's (Base), whose values come
// first in the key. The order of a table is the order of the stored values: never reorder one.

#include "imaging/FCInterface_PixelProcess.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

template <class T> struct ProcessorField
{
    const char* stored = nullptr; // the stored name; null for a base's table or a part
    std::function<void(FCProcessorSettingsWriter&, const T&, const std::string& key)> write;
    std::function<void(FCProcessorSettingsReader&, T&, const std::string& key)> read;
    int readOrder = 0; // -1: read before the other values, 1: after them (the table order stays)
};

template <class T> class ProcessorFields
{
public:
    using Settle = std::function<void(T&)>;
    enum class Rule
    {
        Required, // a load without every value fails
        Optional, // keys written before these values were kept hold none: a load always succeeds
    };

    ProcessorFields(std::initializer_list<ProcessorField<T>> fields, Settle settle = {},
                    Rule rule = Rule::Required)
        : m_fields(fields), m_settle(std::move(settle)), m_rule(rule)
    {
    }

    bool Save(const std::string& key, const T& object) const
    {
        FCProcessorSettingsWriter w(key);
        Write(w, object, key);
        return w.Ok();
    }

    bool Load(const std::string& key, T& object) const
    {
        FCProcessorSettingsReader r(key);
        Read(r, object, key);
        return m_rule == Rule::Optional || r.Ok();
    }

    void Write(FCProcessorSettingsWriter& w, const T& object, const std::string& key) const
    {
        for (const ProcessorField<T>& f : m_fields)
            f.write(w, object, key);
    }

    void Read(FCProcessorSettingsReader& r, T& object, const std::string& key) const
    {
        for (int order : {-1, 0, 1})
            for (const ProcessorField<T>& f : m_fields)
                if (f.readOrder == order)
                    f.read(r, object, key);
        if (m_settle)
            m_settle(object);
    }

private:
    std::vector<ProcessorField<T>> m_fields;
    Settle m_settle;
    Rule m_rule;
};

namespace processorfields {

// A value computed from the processor: written as a number, read back through set (only when
// it was read).
template <class T>
ProcessorField<T> Number(const char* stored, std::function<int(const T&)> get,
                         std::function<void(T&, int)> set)
{
    ProcessorField<T> f;
    f.stored = stored;
    f.write = [stored, get](FCProcessorSettingsWriter& w, const T& o, const std::string&) {
        w.Int(stored, get(o));
    };
    f.read = [stored, get, set](FCProcessorSettingsReader& r, T& o, const std::string&) {
        if (!r.Ok())
            return;
        int v = get(o);
        if (r.Int(stored, v).Ok())
            set(o, v);
    };
    return f;
}

// The same for a fraction, stored as text.
template <class T>
ProcessorField<T> Fraction(const char* stored, std::function<double(const T&)> get,
                           std::function<void(T&, double)> set)
{
    ProcessorField<T> f;
    f.stored = stored;
    f.write = [stored, get](FCProcessorSettingsWriter& w, const T& o, const std::string&) {
        w.Double(stored, get(o));
    };
    f.read = [stored, get, set](FCProcessorSettingsReader& r, T& o, const std::string&) {
        if (!r.Ok())
            return;
        double v = get(o);
        if (r.Double(stored, v).Ok())
            set(o, v);
    };
    return f;
}

// A member (of the class or of a base), stored the way its type is: int and 32-bit colour as numbers, bool as 0 or 1, a byte
// as a number, double as text, std::string as text, any other plain array as a byte block.
template <class T, class B, class M> ProcessorField<T> MemberValue(const char* stored, M B::*member)
{
    ProcessorField<T> f;
    f.stored = stored;
    f.write = [stored, member](FCProcessorSettingsWriter& w, const T& o, const std::string&) {
        const M& v = static_cast<const B&>(o).*member;
        if constexpr (std::is_same_v<M, double>)
            w.Double(stored, v);
        else if constexpr (std::is_same_v<M, std::string>)
            w.Text(stored, v);
        else if constexpr (std::is_array_v<M>)
            w.Bytes(stored, &v, sizeof(M));
        else
            w.Int(stored, int(v));
    };
    f.read = [stored, member](FCProcessorSettingsReader& r, T& o, const std::string&) {
        M& v = static_cast<B&>(o).*member;
        if constexpr (std::is_same_v<M, double>)
            r.Double(stored, v);
        else if constexpr (std::is_same_v<M, std::string>)
            r.Text(stored, v);
        else if constexpr (std::is_array_v<M>)
            r.Bytes(stored, &v, sizeof(M)); // a block of another size changes nothing
        else if constexpr (std::is_same_v<M, bool>)
            r.Bool(stored, v);
        else if constexpr (std::is_same_v<M, BYTE>)
            r.Byte(stored, v);
        else {
            static_assert(std::is_integral_v<M> && sizeof(M) == 4, "a stored number is 32 bits");
            int n = int(v);
            r.Int(stored, n);
            v = M(n);
        }
    };
    return f;
}

template <class T, class M> ProcessorField<T> Value(const char* stored, M T::*member)
{
    return MemberValue<T, T, M>(stored, member);
}

// A member of a base class whose table does not store it.
template <class T, class B, class M> ProcessorField<T> Inherited(const char* stored, M B::*member)
{
    static_assert(std::is_base_of_v<B, T>);
    return MemberValue<T, B, M>(stored, member);
}

// A byte of a member record (a colour's channel).
template <class T, class R>
ProcessorField<T> Value(const char* stored, R T::*record, BYTE R::*member)
{
    return Number<T>(
        stored, [record, member](const T& o) { return int((o.*record).*member); },
        [record, member](T& o, int v) { (o.*record).*member = BYTE(v); });
}

// The field, read before the others: a failure there changes nothing at all.
template <class T> ProcessorField<T> ReadFirst(ProcessorField<T> f)
{
    f.readOrder = -1;
    return f;
}

// The field, read after the others: it is worked out from them.
template <class T> ProcessorField<T> ReadLast(ProcessorField<T> f)
{
    f.readOrder = 1;
    return f;
}

// One number of a member array.
template <class T, size_t N> ProcessorField<T> Element(const char* stored, int (T::*array)[N], size_t i)
{
    return Number<T>(
        stored, [array, i](const T& o) { return (o.*array)[i]; },
        [array, i](T& o, int v) { (o.*array)[i] = v; });
}

// A value kept for other readers: written from the processor; loading needs it there but takes
// nothing from it (the processor works it out anew).
template <class T> ProcessorField<T> Written(const char* stored, std::function<int(const T&)> get)
{
    return Number<T>(stored, std::move(get), [](T&, int) {});
}

template <class T>
ProcessorField<T> WrittenFraction(const char* stored, std::function<double(const T&)> get)
{
    return Fraction<T>(stored, std::move(get), [](T&, double) {});
}

// The values of the base class, first in the key.
template <class T, class B> ProcessorField<T> Base(const ProcessorFields<B>& base)
{
    ProcessorField<T> f;
    f.write = [&base](FCProcessorSettingsWriter& w, const T& o, const std::string& key) {
        base.Write(w, static_cast<const B&>(o), key);
    };
    f.read = [&base](FCProcessorSettingsReader& r, T& o, const std::string& key) {
        if (r.Ok())
            base.Read(r, static_cast<B&>(o), key);
    };
    return f;
}

// A record of its own under the key (or a sub-key formed from it); its result does not count.
template <class T>
ProcessorField<T> Part(std::function<void(const T&, const std::string& key)> save,
                       std::function<void(T&, const std::string& key)> load)
{
    ProcessorField<T> f;
    f.write = [save](FCProcessorSettingsWriter&, const T& o, const std::string& key) { save(o, key); };
    f.read = [load](FCProcessorSettingsReader&, T& o, const std::string& key) { load(o, key); };
    return f;
}

} // namespace processorfields
