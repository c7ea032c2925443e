#pragma once
// The makers of a processor's stored values. A processor keeps its values through the program's
// one form of stored values (platform/registry/OptionFields.h): one table per processor class
// gives each value's stored name and the member (or the pair of accessors) it comes from, and
// the table alone writes the values under a filter's key and reads them back.
//
//   const OptionFields<FCPixelMosaic>& FCPixelMosaic::Fields()
//   {
//       using namespace processorfields;
//       static const OptionFields<FCPixelMosaic> fields(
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
// Processors name no scripts' properties: their fields carry stored names only.

#include "imaging/FCInterface_PixelProcess.h"
#include "platform/registry/OptionFields.h"

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

namespace processorfields {

// A value computed from the processor: written as a number, read back through set (only when
// it was read).
template <class T>
OptionField<T> Number(const char* stored, std::function<int(const T&)> get, std::function<void(T&, int)> set)
{
    return optionfields::Entry<T>(
        stored, FieldType::Number, [get](const T& o) { return QVariant(get(o)); },
        [set](T& o, const QVariant& v) { set(o, v.toInt()); });
}

// The same for a fraction, stored as text.
template <class T>
OptionField<T> Fraction(const char* stored, std::function<double(const T&)> get,
                        std::function<void(T&, double)> set)
{
    return optionfields::Entry<T>(
        stored, FieldType::Fraction, [get](const T& o) { return QVariant(get(o)); },
        [set](T& o, const QVariant& v) { set(o, v.toDouble()); });
}

// A member (of the class or of a base), stored the way its type is: int and 32-bit colour as
// numbers, bool as 0 or 1, a byte as a number, double as text, std::string as text, any other
// plain array as a byte block of its own size (a block of another size fails the load and
// changes nothing).
template <class T, class B, class M> OptionField<T> MemberValue(const char* stored, M B::*member)
{
    static_assert(std::is_base_of_v<B, T>);
    if constexpr (std::is_array_v<M>) {
        static_assert(std::is_trivially_copyable_v<M>);
        return optionfields::Entry<T>(
                   stored, FieldType::Bytes,
                   [member](const T& o) {
                       const M& v = static_cast<const B&>(o).*member;
                       return QVariant(QByteArray(reinterpret_cast<const char*>(&v), int(sizeof(M))));
                   },
                   [member](T& o, const QVariant& v) {
                       std::memcpy(&(static_cast<B&>(o).*member), v.toByteArray().constData(), sizeof(M));
                   })
            .Accepts([](const QVariant& v) { return v.toByteArray().size() == int(sizeof(M)); });
    } else if constexpr (std::is_same_v<M, double>) {
        return optionfields::Entry<T>(
            stored, FieldType::Fraction, [member](const T& o) { return QVariant(static_cast<const B&>(o).*member); },
            [member](T& o, const QVariant& v) { static_cast<B&>(o).*member = v.toDouble(); });
    } else if constexpr (std::is_same_v<M, std::string>) {
        return optionfields::Entry<T>(
            stored, FieldType::Text,
            [member](const T& o) { return QVariant(QString::fromStdString(static_cast<const B&>(o).*member)); },
            [member](T& o, const QVariant& v) { static_cast<B&>(o).*member = v.toString().toStdString(); });
    } else {
        static_assert(std::is_same_v<M, bool> || std::is_same_v<M, BYTE> ||
                          (std::is_integral_v<M> && sizeof(M) == 4),
                      "a stored number is 32 bits, a flag or a byte");
        return optionfields::Entry<T>(
            stored, FieldType::Number, [member](const T& o) { return QVariant(int(static_cast<const B&>(o).*member)); },
            [member](T& o, const QVariant& v) {
                if constexpr (std::is_same_v<M, bool>)
                    static_cast<B&>(o).*member = v.toInt() != 0;
                else
                    static_cast<B&>(o).*member = M(v.toInt());
            });
    }
}

template <class T, class M> OptionField<T> Value(const char* stored, M T::*member)
{
    return MemberValue<T, T, M>(stored, member);
}

// A member of a base class whose table does not store it.
template <class T, class B, class M> OptionField<T> Inherited(const char* stored, M B::*member)
{
    return MemberValue<T, B, M>(stored, member);
}

// A byte of a member record (a colour's channel).
template <class T, class R> OptionField<T> Value(const char* stored, R T::*record, BYTE R::*member)
{
    return Number<T>(
        stored, [record, member](const T& o) { return int((o.*record).*member); },
        [record, member](T& o, int v) { (o.*record).*member = BYTE(v); });
}

// The field, read before the others: a failure there changes nothing at all.
template <class T> OptionField<T> ReadFirst(const OptionField<T>& f)
{
    return f.ReadFirst();
}

// The field, read after the others: it is worked out from them.
template <class T> OptionField<T> ReadLast(const OptionField<T>& f)
{
    return f.ReadLast();
}

// One number of a member array.
template <class T, size_t N> OptionField<T> Element(const char* stored, int (T::*array)[N], size_t i)
{
    return Number<T>(
        stored, [array, i](const T& o) { return (o.*array)[i]; }, [array, i](T& o, int v) { (o.*array)[i] = v; });
}

// A value kept for other readers: written from the processor; loading needs it there but takes
// nothing from it (the processor works it out anew).
template <class T> OptionField<T> Written(const char* stored, std::function<int(const T&)> get)
{
    return Number<T>(stored, std::move(get), [](T&, int) {});
}

template <class T> OptionField<T> WrittenFraction(const char* stored, std::function<double(const T&)> get)
{
    return Fraction<T>(stored, std::move(get), [](T&, double) {});
}

// The values of the base class, first in the key.
template <class T, class B> OptionField<T> Base(const OptionFields<B>& base)
{
    static_assert(std::is_base_of_v<B, T>);
    return optionfields::Part<T>(
               "", [&base](const T& o, const QString& key) { return base.Save(key, static_cast<const B&>(o)); },
               [&base](T& o, const QString& key) { return base.Load(key, static_cast<B&>(o)); })
        .CopyWith([&base](T& to, const T& from) { base.Copy(static_cast<const B&>(from), static_cast<B&>(to)); });
}

// A record of its own under the key (or a sub-key formed from it); its result does not count.
// It is read before the values, so that a value missing from the key does not keep it unread.
template <class T>
OptionField<T> Part(std::function<void(const T&, const std::string& key)> save,
                    std::function<void(T&, const std::string& key)> load)
{
    return optionfields::Part<T>(
               "",
               [save](const T& o, const QString& key) {
                   save(o, key.toStdString());
                   return true;
               },
               [load](T& o, const QString& key) {
                   load(o, key.toStdString());
                   return true;
               })
        .ReadFirst();
}

} // namespace processorfields
