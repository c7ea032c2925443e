// The effect table: every row makes the processor that the stored image filter list holds, byte
// for byte, and its stored form loads into a processor of other values and saves the same bytes
// again; the values a page gives come back from the processor they build and from its stored form.

#include "effects/Ids.h"
#include "filters/CFilter.h"
#include "filters/EffectCatalogue.h"
#include "filters/EffectDescriptors.h"
#include "platform/registry/RegistryDatabase.h"
#include "tests/common/RegistryDump.h"
#include "tests/common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The filter of that place in the image list as stored, shown under the fixture's name for it.
QByteArray StoredFilter(int index, FCSinglePixelProcessBase* processor, int id)
{
    const QString key = QStringLiteral("Test\\Effect%1").arg(index);
    registry::DeleteKey(registry::Root::CurrentUser, key);
    CFilterImage filter(id, processor->Clone());
    if (!filter.Save(key))
        return "(not saved)";
    QByteArray out;
    testsupport::DumpKey(key, QStringLiteral("Default\\Default\\Filter%1").arg(index), out);
    return out;
}

// The fixture's lines of one filter of the stored image list's starting filters.
QByteArray FixtureFilter(const QByteArray& fixture, int index)
{
    const QByteArray head = "[Default\\Default\\Filter" + QByteArray::number(index) + "]";
    QByteArray out;
    bool inside = false;
    for (const QByteArray& line : fixture.split('\n')) {
        if (line.startsWith('['))
            inside = line == head || line.startsWith(head.chopped(1) + "\\");
        if (inside)
            out += line + "\n";
    }
    return out;
}

// Values of the page other than the starting ones, inside each parameter's range.
EffectValues OtherValues(const EffectDescriptor& effect)
{
    EffectValues values = effect.Defaults();
    size_t at = 0;
    for (const EffectParam& p : effect.params) {
        int& v = values[at];
        switch (p.kind) {
        case EffectParamKind::Number: {
            const int third = p.low + (p.high - p.low) / 3;
            v = v == third ? third + 1 : third;
            break;
        }
        case EffectParamKind::Choice:
        case EffectParamKind::List:
            v = (v + 1) % int(p.items.size());
            break;
        case EffectParamKind::Check:
            v = v ? 0 : 1;
            break;
        case EffectParamKind::Colour:
        case EffectParamKind::Spectrum:
            v = int(0xFF123456u);
            break;
        case EffectParamKind::Kernel:
            for (int i = 0; i < 25; ++i)
                values[at + size_t(i)] = i - 12;
            values[at + 25] = 3;
            values[at + 26] = 7;
            break;
        case EffectParamKind::Reset:
            break;
        }
        at += size_t(p.Size());
    }
    return values;
}

// The values of the parameters that are stored under a name of their own.
EffectValues StoredValues(const EffectDescriptor& effect, const EffectValues& values)
{
    EffectValues out;
    size_t at = 0;
    for (const EffectParam& p : effect.params) {
        if (p.stored && p.Size() == 1)
            out.push_back(values[at]);
        at += size_t(p.Size());
    }
    return out;
}

} // namespace

TEST(EffectTable, EveryRowIsItsIdAndMakesTheStoredFiltersBytes)
{
    QFile file(testsupport::FixturePath("options/CImageFilters.reg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray fixture = file.readAll();
    const auto& rows = EffectDescriptors();
    ASSERT_EQ(int(rows.size()), effectid::Count);
    for (int index = 0; index < effectid::Count; ++index) {
        const EffectDescriptor& effect = rows[size_t(index)];
        const int id = effectid::First + index;
        ASSERT_EQ(effect.id, id);
        EXPECT_EQ(FindEffect(id), &effect);
        const EffectProcessor made = CreateEffectProcessor(id);
        ASSERT_NE(made, nullptr) << id;
        const QByteArray expected = FixtureFilter(fixture, index);
        ASSERT_FALSE(expected.isEmpty()) << id;
        EXPECT_EQ(StoredFilter(index, made.get(), id), expected) << id;

        // Loaded into a processor of other values (one the page builds, where it builds one),
        // the stored form gives the same processor: the same bytes when saved again.
        EffectProcessor other = effect.OnCommonPage() ? effect.build(OtherValues(effect)) : effect.make();
        ASSERT_NE(other, nullptr) << id;
        const QString key = QStringLiteral("Test\\Effect%1").arg(index);
        ASSERT_TRUE(other->LoadFromRegistry(key.toStdString())) << id;
        EXPECT_EQ(StoredFilter(index, other.get(), id), expected) << id;
        EXPECT_EQ(StoredValues(effect, effect.ValuesOf(*other)), StoredValues(effect, effect.Defaults())) << id;
    }
    EXPECT_EQ(FindEffect(effectid::First - 1), nullptr);
    EXPECT_EQ(FindEffect(effectid::Last + 1), nullptr);
}

TEST(EffectTable, ThePagesValuesComeBackFromTheProcessorAndItsStoredForm)
{
    int effects = 0;
    for (const EffectDescriptor& effect : EffectDescriptors()) {
        if (!effect.OnCommonPage())
            continue;
        ++effects;
        const EffectValues typed = OtherValues(effect);
        ASSERT_NE(typed, effect.Defaults()) << effect.id;
        const EffectProcessor built = effect.build(typed);
        ASSERT_NE(built, nullptr) << effect.id;
        const EffectValues shown = effect.ValuesOf(*built);
        // The custom filter's cells, scale and offset come back as typed too.
        EXPECT_EQ(shown, typed) << effect.id;

        const std::string key = "Test\\Typed" + std::to_string(effect.id);
        ASSERT_TRUE(built->SaveToRegistry(key)) << effect.id;
        const EffectProcessor loaded = effect.make();
        ASSERT_TRUE(loaded->LoadFromRegistry(key)) << effect.id;
        EXPECT_EQ(StoredValues(effect, effect.ValuesOf(*loaded)), StoredValues(effect, typed)) << effect.id;
    }
    EXPECT_EQ(effects, 38);
}
