#pragma once
// Stored values, said once: one table of fields per class, the one form every stored value of the
// program is kept through. A field has the name scripts know it by, the name it is stored under,
// its type and its default (what a new object holds), and the table alone saves the object under
// a settings key, loads it back, copies it and gives the automation property table; the same
// table reads and writes the entries of an application profile section (ReadSection,
// WriteSection), or those of one item of a list kept there, each name followed by the item's
// place (ReadSectionItem, WriteSectionItem). A list of records under sub-keys is kept by an
// OptionList: its count under one value, each item under a sub-key named from its place. No
// class names a stored value anywhere else.
//
//   const OptionFields<CCursorOptions>& CCursorOptions::Fields()
//   {
//       using namespace optionfields;
//       static const OptionFields<CCursorOptions> fields{
//           Field("CursorFile", &CCursorOptions::CursorFile).Dispid(2),
//           Field("CursorID", &CCursorOptions::CursorID).Dispid(3),
//           Field("CursorMethod", &CCursorOptions::CursorMethod).Dispid(1),
//       };
//       return fields;
//   }
//   BOOL CCursorOptions::Save(const QString& key) { return Fields().Save(key, *this); }
//
// Saving opens (creates) the key once and goes down the table: a value is written, a part (a
// record of its own, under a sub-key or in the same key) saves itself there; the first failure
// ends the save. Loading opens the key and goes down the table the same way; a required value
// that is missing ends the load with false, and the values read before it keep their new
// contents (unless the table loads all or nothing). The order of the table is the order of the
// stored values, which the settings files keep: never reorder a table.
//
// A section is read row by row: an entry that is missing (or kept as another kind) leaves the
// field as it is, gives it ifMissing (MissingAs), or is handed to the field as an invalid value
// when the field settles that itself (OwnMissing). A section write skips a field whose value is
// invalid and writes only the fields of the groups asked for (In).
//
// Numbers are stored as 32-bit numbers whatever the member's width; text as text; bytes as a
// binary value. Automation
// sees the fields that carry a dispatch id, in that order; a new automation object adds ids to the
// fields it shows and reads names, types and defaults from here (Type(), Default()).

#include "platform/base/DispatchProperties.h"
#include "platform/registry/CBCGPRegistry.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

enum class FieldType
{
    Number, // a 32-bit number
    Text,
    Bytes,  // a binary value
    Fraction, // a double, stored as text with full precision so that it reloads equal
};

template <class T> struct OptionField
{
    enum class Kind
    {
        Value,   // a stored value, an automation property or both
        KeyPath, // the key's own path, written as a value and never read
        Part,    // a record of its own under key + subKey
    };
    enum class Missing
    {
        Fails,   // a load without the value fails there
        Keeps,   // the field keeps what it holds: a value added in a later version
        Resets,  // the field takes ifMissing
        Passes,  // the field's set takes an invalid value and settles it
    };

    Kind kind = Kind::Value;
    const char* name = nullptr;   // what scripts call it (null: not a property)
    const char* stored = nullptr; // the stored value's name (null: not stored)
    const char* subKey = "";      // of a part: appended to the key (empty: the same key)
    FieldType type = FieldType::Number;
    std::function<QVariant(const T&)> get;
    std::function<void(T&, const QVariant&)> set;
    std::function<bool(const T&, const QString& key)> savePart;
    std::function<bool(T&, const QString& key)> loadPart;
    std::function<void(T& to, const T& from)> copyPart; // a part that copies itself (null: none)
    Missing missing = Missing::Fails;
    QVariant ifMissing;
    bool mustMatch = false; // the stored value must equal the field's, or the load fails
    bool writeOnly = false; // stored but never read back
    bool readFirst = false; // read before the other fields
    bool readLast = false;  // read after the other fields: it is worked out from them
    // Whether the field can take a value it read; one it cannot take fails the load as a missing
    // one does (null: any value).
    std::function<bool(const QVariant&)> accepts;
    int dispid = 0;         // automation: the property's place; 0 for none
    bool automationBool = false; // automation: travels as a boolean (0 or -1)
    bool automationShort = false; // automation: travels as a 16-bit number
    bool putIgnored = false;      // automation: a put succeeds and changes nothing
    std::function<void(T&, const QVariant&)> put; // automation: a put that does more than set
    int min = std::numeric_limits<int>::min(); // automation: the numbers a put may set
    int max = std::numeric_limits<int>::max();
    bool yesNo = false; // automation: 0, -1 or 1, told as no or yes
    unsigned groups = ~0u; // the section writes that write it (a mask of the caller's groups); 0: only read

    OptionField Dispid(int id) const { return With([=](OptionField& f) { f.dispid = id; }); }
    // A boolean for scripts: read as 0 or -1, and stored as the number a script puts (0, -1 or 1).
    OptionField AsBool() const
    {
        return YesNo().With([](OptionField& f) { f.automationBool = true; });
    }
    // A yes or no that scripts set as 0, -1 or 1.
    OptionField YesNo() const
    {
        return Range(-1, 1).With([](OptionField& f) { f.yesNo = true; });
    }
    // A point of the screen: X coordinates are 16-bit numbers.
    OptionField Coordinate() const { return Range(-32768, 32767); }
    // A length on the screen, from one pixel to the most an X screen holds.
    OptionField Extent() const { return Range(1, 32767); }
    // A 16-bit number for scripts: read cut to 16 bits, and a put stored sign-extended.
    OptionField AsShort() const { return With([](OptionField& f) { f.automationShort = true; }); }
    // Scripts read it; their put succeeds and leaves the value as it is.
    OptionField GetOnly() const { return With([](OptionField& f) { f.putIgnored = true; }); }
    // A list (0 to hi) or a range: a script's put outside it is refused.
    OptionField Range(int lo, int hi = std::numeric_limits<int>::max()) const
    {
        return With([=](OptionField& f) {
            f.min = lo;
            f.max = hi;
        });
    }
    OptionField OnPut(std::function<void(T&, const QVariant&)> fn) const
    {
        return With([&](OptionField& f) { f.put = fn; });
    }
    // A value (or part) that older keys may lack: its absence changes nothing.
    OptionField Optional() const { return With([](OptionField& f) { f.missing = Missing::Keeps; }); }
    OptionField MissingAs(const QVariant& value) const
    {
        return With([&](OptionField& f) {
            f.missing = Missing::Resets;
            f.ifMissing = value;
        });
    }
    // How a part copies itself from one object into another.
    OptionField CopyWith(std::function<void(T& to, const T& from)> fn) const
    {
        return With([&](OptionField& f) { f.copyPart = fn; });
    }
    // The field settles a missing or unreadable value itself: its set takes an invalid QVariant.
    OptionField OwnMissing() const { return With([](OptionField& f) { f.missing = Missing::Passes; }); }
    // The section writes that write the field; 0: it is only ever read.
    OptionField In(unsigned mask) const { return With([=](OptionField& f) { f.groups = mask; }); }
    OptionField MustMatch() const { return With([](OptionField& f) { f.mustMatch = true; }); }
    OptionField WriteOnly() const { return With([](OptionField& f) { f.writeOnly = true; }); }
    OptionField ReadFirst() const { return With([](OptionField& f) { f.readFirst = true; }); }
    OptionField ReadLast() const { return With([](OptionField& f) { f.readLast = true; }); }
    OptionField Accepts(std::function<bool(const QVariant&)> fn) const
    {
        return With([&](OptionField& f) { f.accepts = fn; });
    }

private:
    template <class F> OptionField With(F change) const
    {
        OptionField copy = *this;
        change(copy);
        return copy;
    }
};

// Reads or writes one value on an open key.
bool WriteFieldValue(CBCGPRegistry& reg, const char* name, FieldType type, const QVariant& value);
bool ReadFieldValue(CBCGPRegistry& reg, const char* name, FieldType type, QVariant& value);

namespace appprofile {
// An entry of a profile section as a field sees it. An entry that is missing, or kept as another
// kind, reads as an invalid QVariant; a number kept as text reads as that text's number, as
// GetProfileInt reads it.
QVariant ReadProfileValue(const QString& section, const QString& entry, FieldType type);
bool WriteProfileValue(const QString& section, const QString& entry, FieldType type,
                       const QVariant& value);
} // namespace appprofile

template <class T> class OptionFields
{
public:
    enum class Rule
    {
        InOrder,      // values are read one by one; a failure leaves those read before
        AllOrNothing, // every value is read first, and none changes unless all are there
        Optional,     // read as InOrder, but a load always succeeds: keys written before these
                      // values were kept hold none
    };
    // What a load does last, whole or not: brings the object back into the limits it works with.
    using Settle = std::function<void(T&)>;

    OptionFields(std::initializer_list<OptionField<T>> fields, Rule rule = Rule::InOrder)
        : m_fields(fields), m_rule(rule)
    {
    }
    OptionFields(std::initializer_list<OptionField<T>> fields, Settle settle, Rule rule = Rule::InOrder)
        : m_fields(fields), m_rule(rule), m_settle(std::move(settle))
    {
    }

    const std::vector<OptionField<T>>& Fields() const { return m_fields; }

    // Creates the key and writes the table into it; false at the first failure. A field whose
    // value is invalid is not written.
    bool Save(const std::string& key, const T& object) const { return Save(QString::fromStdString(key), object); }
    bool Save(const QString& key, const T& object) const
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        if (!reg.CreateKey(key))
            return false;
        for (const OptionField<T>& f : m_fields) {
            bool ok = true;
            switch (f.kind) {
            case OptionField<T>::Kind::Value:
                if (f.stored) {
                    const QVariant value = f.get(object);
                    ok = !value.isValid() || WriteFieldValue(reg, f.stored, f.type, value);
                }
                break;
            case OptionField<T>::Kind::KeyPath:
                ok = reg.Write(QString::fromLatin1(f.stored), key) != FALSE;
                break;
            case OptionField<T>::Kind::Part:
                ok = f.savePart(object, key + QLatin1String(f.subKey));
                break;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    // Opens the key and reads the table from it; false when the key or a required value or part
    // is missing, or a value that must match does not (an Optional table: never). The table's
    // settling step follows, whole or not.
    bool Load(const std::string& key, T& object) const { return Load(QString::fromStdString(key), object); }
    bool Load(const QString& key, T& object) const
    {
        const bool loaded = LoadValues(key, object);
        if (m_settle)
            m_settle(object);
        return loaded || m_rule == Rule::Optional;
    }

    // Reads every value of the table from a profile section, in the load's order. A section
    // holds values only: keys' paths and parts are not read.
    void ReadSection(const QString& section, T& object) const { ReadSectionEntries(section, QString(), object); }

    // The entries of item n of a list kept in a section: each stored name followed by n
    // ("p" gives "p0", "p1", ...).
    void ReadSectionItem(const QString& section, int n, T& object) const
    {
        ReadSectionEntries(section, QString::number(n), object);
    }
    bool WriteSectionItem(const QString& section, int n, const T& object) const
    {
        return WriteSectionEntries(section, QString::number(n), object, ~0u);
    }

    // Writes the values of the groups asked for into a profile section; false when the store
    // refused one (the others are written all the same).
    bool WriteSection(const QString& section, const T& object, unsigned groups = ~0u) const
    {
        return WriteSectionEntries(section, QString(), object, groups);
    }

    // Copies the stored values (and the parts that copy themselves) of one object into another:
    // what a save of from and a load into to would give, without the store.
    void Copy(const T& from, T& to) const
    {
        for (const OptionField<T>& f : m_fields) {
            if (f.kind == OptionField<T>::Kind::Part && f.copyPart)
                f.copyPart(to, from);
            else if (Readable(f) && f.get && f.set)
                f.set(to, f.get(from));
        }
    }

    // The automation property table: the fields with a dispatch id, in its order.
    DispatchTable<T> Dispatch() const
    {
        std::vector<const OptionField<T>*> shown;
        for (const OptionField<T>& f : m_fields)
            if (f.kind == OptionField<T>::Kind::Value && f.dispid > 0)
                shown.push_back(&f);
        std::stable_sort(shown.begin(), shown.end(),
                         [](const auto* a, const auto* b) { return a->dispid < b->dispid; });
        std::vector<DispatchProperty<T>> properties;
        for (const OptionField<T>* f : shown) {
            DispatchProperty<T> p{f->name, f->get, f->put ? f->put : f->set};
            p.dbusType = f->type == FieldType::Text ? 's' : 'i';
            p.min = f->min;
            p.max = f->max;
            p.yesNo = f->yesNo;
            if (f->automationBool) {
                p.dbusType = 'n';
                p.get = [get = f->get](const T& o) { return QVariant(get(o).toInt() ? -1 : 0); };
                p.put = [set = f->set](T& o, const QVariant& v) { set(o, QVariant(v.toInt())); };
            } else if (f->automationShort) {
                p.dbusType = 'n';
                p.get = [get = f->get](const T& o) { return QVariant(int(short(get(o).toInt()))); };
            }
            if (f->putIgnored)
                p.put = nullptr;
            properties.push_back(std::move(p));
        }
        return DispatchTable<T>(std::move(properties));
    }

    // The field of that automation or stored name (case-insensitive); null when none.
    const OptionField<T>* Find(const char* name) const
    {
        for (const OptionField<T>& f : m_fields)
            if ((f.name && qstricmp(f.name, name) == 0) || (f.stored && qstricmp(f.stored, name) == 0))
                return &f;
        return nullptr;
    }

    // What a new object holds in the field.
    static QVariant Default(const OptionField<T>& field)
    {
        static_assert(std::is_default_constructible_v<T>, "a default needs a new object");
        const T fresh{};
        return field.get ? field.get(fresh) : QVariant();
    }

private:
    void ReadSectionEntries(const QString& section, const QString& suffix, T& object) const
    {
        for (const OptionField<T>* f : ReadOrder()) {
            if (!Readable(*f))
                continue;
            QVariant value =
                appprofile::ReadProfileValue(section, QString::fromLatin1(f->stored) + suffix, f->type);
            if (!value.isValid() && f->missing == OptionField<T>::Missing::Resets)
                value = f->ifMissing;
            if (value.isValid() || f->missing == OptionField<T>::Missing::Passes)
                f->set(object, value);
        }
    }

    bool WriteSectionEntries(const QString& section, const QString& suffix, const T& object,
                             unsigned groups) const
    {
        bool ok = true;
        for (const OptionField<T>& f : m_fields) {
            if (f.kind != OptionField<T>::Kind::Value || !f.stored || !(f.groups & groups))
                continue;
            const QVariant value = f.get(object);
            if (value.isValid())
                ok = appprofile::WriteProfileValue(section, QString::fromLatin1(f.stored) + suffix,
                                                   f.type, value) &&
                     ok;
        }
        return ok;
    }

    bool LoadValues(const QString& key, T& object) const
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
        if (!reg.Open(key))
            return false;
        const std::vector<const OptionField<T>*> order = ReadOrder();
        if (m_rule == Rule::AllOrNothing)
            return LoadAllValues(reg, key, order, object);
        for (const OptionField<T>* f : order) {
            if (f->kind == OptionField<T>::Kind::Part) {
                if (!LoadPart(*f, key, object))
                    return false;
                continue;
            }
            QVariant value;
            if (!Readable(*f))
                continue;
            if (!ReadValue(reg, *f, object, value))
                return false;
            if (value.isValid() || f->missing == OptionField<T>::Missing::Passes)
                f->set(object, value);
        }
        return true;
    }

    std::vector<const OptionField<T>*> ReadOrder() const
    {
        std::vector<const OptionField<T>*> order;
        for (const OptionField<T>& f : m_fields)
            if (f.readFirst)
                order.push_back(&f);
        for (const OptionField<T>& f : m_fields)
            if (!f.readFirst && !f.readLast)
                order.push_back(&f);
        for (const OptionField<T>& f : m_fields)
            if (f.readLast && !f.readFirst)
                order.push_back(&f);
        return order;
    }

    static bool Readable(const OptionField<T>& f)
    {
        return f.kind == OptionField<T>::Kind::Value && f.stored && !f.writeOnly;
    }

    // The value to set (invalid: set nothing); false when the load must end.
    static bool ReadValue(CBCGPRegistry& reg, const OptionField<T>& f, const T& object,
                          QVariant& value)
    {
        if (!ReadFieldValue(reg, f.stored, f.type, value) || (f.accepts && !f.accepts(value))) {
            value = f.missing == OptionField<T>::Missing::Resets ? f.ifMissing : QVariant();
            return f.missing != OptionField<T>::Missing::Fails;
        }
        if (f.mustMatch && value != f.get(object))
            return false;
        return true;
    }

    static bool LoadPart(const OptionField<T>& f, const QString& key, T& object)
    {
        return f.loadPart(object, key + QLatin1String(f.subKey)) ||
               f.missing != OptionField<T>::Missing::Fails;
    }

    static bool LoadAllValues(CBCGPRegistry& reg, const QString& key,
                              const std::vector<const OptionField<T>*>& order, T& object)
    {
        std::vector<QVariant> values(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            if (Readable(*order[i]) && !ReadValue(reg, *order[i], object, values[i]))
                return false;
        for (size_t i = 0; i < order.size(); ++i)
            if (values[i].isValid() || (Readable(*order[i]) && order[i]->missing == OptionField<T>::Missing::Passes))
                order[i]->set(object, values[i]);
        for (const OptionField<T>* f : order)
            if (f->kind == OptionField<T>::Kind::Part && !LoadPart(*f, key, object))
                return false;
        return true;
    }

    std::vector<OptionField<T>> m_fields;
    Rule m_rule;
    Settle m_settle;
};

// A list of records kept under one key: the number of items under one value, and each item a
// record of its own under a sub-key named from its place (item "\\Filter": "\\Filter0",
// "\\Filter1", ...). L holds pointers to records that save and load themselves (Save(key),
// Load(key)).
//
//   static const OptionList<FilterList> form("Size", "\\Filter");
//   form.Save(key, list);
template <class L> class OptionList
{
public:
    using Pointer = typename L::value_type;
    using Item = std::remove_reference_t<decltype(*std::declval<Pointer&>())>;
    // Loads one item from its sub-key; false ends the list's load.
    using LoadItem = std::function<bool(Item&, const QString& key)>;
    // The item a sub-key holds, new; null when it holds none the list can take.
    using Make = std::function<Pointer(const QString& key)>;

    OptionList(const char* count, const char* item, LoadItem load = {})
        : m_count(count), m_item(item), m_load(std::move(load))
    {
    }

    QString ItemKey(const QString& key, int n) const
    {
        return key + QLatin1String(m_item) + QString::number(n);
    }

    // Creates the key, writes the count and saves the items in order; false at the first
    // failure (the items before it stay saved).
    bool Save(const QString& key, const L& list) const
    {
        {
            CBCGPRegistrySP sp;
            CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
            if (!reg.CreateKey(key) || !WriteFieldValue(reg, m_count, FieldType::Number, int(list.size())))
                return false;
        }
        for (size_t n = 0; n < list.size(); ++n)
            if (!list[n]->Save(ItemKey(key, int(n))))
                return false;
        return true;
    }

    // Opens the key and reads the count (none: 0). With make, the item of each sub-key is made
    // and appended; false at the first sub-key that gives none (those made stay). When the list
    // then holds as many items as the count, each loads from its sub-key; otherwise every item
    // keeps what it holds. False when the key is missing or an item's load fails.
    bool Load(const QString& key, L& list, const Make& make = {}) const
    {
        QVariant stored;
        {
            CBCGPRegistrySP sp;
            CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
            if (!reg.Open(key))
                return false;
            ReadFieldValue(reg, m_count, FieldType::Number, stored);
        }
        const int count = stored.toInt();
        if (make) {
            for (int n = 0; n < count; ++n) {
                Pointer item = make(ItemKey(key, n));
                if (!item)
                    return false;
                list.push_back(std::move(item));
            }
        }
        if (int(list.size()) != count)
            return true;
        for (int n = 0; n < count; ++n) {
            Item& item = *list[size_t(n)];
            if (!(m_load ? m_load(item, ItemKey(key, n)) : bool(item.Load(ItemKey(key, n)))))
                return false;
        }
        return true;
    }

private:
    const char* m_count;
    const char* m_item;
    LoadItem m_load;
};

namespace optionfields {

template <class M> constexpr FieldType TypeOf()
{
    if constexpr (std::is_same_v<M, QString> || std::is_same_v<M, std::string>)
        return FieldType::Text;
    else if constexpr (std::is_same_v<M, double>)
        return FieldType::Fraction;
    else if constexpr (std::is_same_v<M, QByteArray>)
        return FieldType::Bytes;
    else {
        static_assert(std::is_integral_v<M> || std::is_enum_v<M>, "a stored field is text or a number");
        return FieldType::Number;
    }
}

template <class M> QVariant ToVariant(const M& value)
{
    if constexpr (std::is_same_v<M, QString> || std::is_same_v<M, QByteArray> || std::is_same_v<M, double>)
        return QVariant(value);
    else if constexpr (std::is_same_v<M, std::string>)
        return QVariant(QString::fromStdString(value));
    else
        return QVariant(int(value));
}

template <class M> M FromVariant(const QVariant& value)
{
    if constexpr (std::is_same_v<M, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<M, QByteArray>)
        return value.toByteArray();
    else if constexpr (std::is_same_v<M, std::string>)
        return value.toString().toStdString();
    else if constexpr (std::is_same_v<M, double>)
        return value.toDouble();
    else if constexpr (std::is_same_v<M, bool>)
        return value.toInt() != 0;
    else
        return M(value.toInt());
}

// A field computed from the object: stored as the type given, read back through set.
template <class T>
OptionField<T> Field(const char* name, const char* stored, FieldType type,
                     std::function<QVariant(const T&)> get,
                     std::function<void(T&, const QVariant&)> set)
{
    OptionField<T> f;
    f.name = name;
    f.stored = stored;
    f.type = type;
    f.get = std::move(get);
    f.set = std::move(set);
    return f;
}

// A stored value computed from the object, with no property for scripts.
template <class T>
OptionField<T> Entry(const char* stored, FieldType type, std::function<QVariant(const T&)> get,
                     std::function<void(T&, const QVariant&)> set)
{
    return Field<T>(nullptr, stored, type, std::move(get), std::move(set));
}

// A member stored under another name than scripts use.
template <class T, class M> OptionField<T> Field(const char* name, const char* stored, M T::*member)
{
    return Field<T>(
        name, stored, TypeOf<M>(), [member](const T& o) { return ToVariant(o.*member); },
        [member](T& o, const QVariant& v) { o.*member = FromVariant<M>(v); });
}

// A member stored under the name scripts use.
template <class T, class M> OptionField<T> Field(const char* name, M T::*member)
{
    return Field(name, name, member);
}

// A member stored under that name, with no property for scripts.
template <class T, class M> OptionField<T> Entry(const char* stored, M T::*member)
{
    return Field(nullptr, stored, member);
}

// A member of a member record, stored among the object's own values.
template <class T, class R, class M>
OptionField<T> Field(const char* name, const char* stored, R T::*record, M R::*member)
{
    return Field<T>(
        name, stored, TypeOf<M>(),
        [record, member](const T& o) { return ToVariant((o.*record).*member); },
        [record, member](T& o, const QVariant& v) { (o.*record).*member = FromVariant<M>(v); });
}

// A value stored for other readers and never read back.
template <class T>
OptionField<T> Written(const char* stored, FieldType type, std::function<QVariant(const T&)> get)
{
    return Field<T>(nullptr, stored, type, std::move(get), [](T&, const QVariant&) {}).WriteOnly();
}

// The key's own path as a value.
template <class T> OptionField<T> KeyPath(const char* stored)
{
    OptionField<T> f;
    f.kind = OptionField<T>::Kind::KeyPath;
    f.stored = stored;
    f.writeOnly = true;
    return f;
}

// A record that saves and loads itself under key + subKey (empty: the same key).
template <class T>
OptionField<T> Part(const char* subKey, std::function<bool(const T&, const QString&)> save,
                    std::function<bool(T&, const QString&)> load)
{
    OptionField<T> f;
    f.kind = OptionField<T>::Kind::Part;
    f.subKey = subKey;
    f.savePart = std::move(save);
    f.loadPart = std::move(load);
    return f;
}

// A member record with its own Save and Load; copied by assignment, or by its CopyFrom where it
// cannot be assigned (it holds objects it never shares).
template <class T, class M> OptionField<T> Part(const char* subKey, M T::*member)
{
    OptionField<T> f = Part<T>(
        subKey,
        // The records' Save is not const, though it changes nothing.
        [member](const T& o, const QString& key) { return bool(const_cast<M&>(o.*member).Save(key)); },
        [member](T& o, const QString& key) { return bool((o.*member).Load(key)); });
    if constexpr (std::is_copy_assignable_v<M>)
        f.copyPart = [member](T& to, const T& from) { to.*member = from.*member; };
    else if constexpr (requires(M& to, const M& from) { to.CopyFrom(from); })
        f.copyPart = [member](T& to, const T& from) { (to.*member).CopyFrom(from.*member); };
    return f;
}


// A member list under key + subKey, through its list form; with make, a load appends the items
// it makes from the sub-keys (the owner may say what it makes).
template <class T, class L>
OptionField<T> List(const char* subKey, L T::*member, const OptionList<L>& form,
                    std::type_identity_t<std::function<typename L::value_type(const T&, const QString&)>> make = {})
{
    return Part<T>(
        subKey, [member, &form](const T& o, const QString& key) { return form.Save(key, o.*member); },
        [member, &form, make](T& o, const QString& key) {
            if (!make)
                return form.Load(key, o.*member);
            return form.Load(key, o.*member, [&o, &make](const QString& itemKey) { return make(o, itemKey); });
        });
}

} // namespace optionfields
