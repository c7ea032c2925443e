/*
 * Holds the editor's single option state, moves a document kind's options to and from a profile
 * section, and converts measurements between text and twips. The current unit, picked by the
 * shared state, scales a bare number and formats output, while parsing also accepts the
 * abbreviations of the other table rows. Bar layouts pass through the field list as small binary
 * records.
 */
#include "richtext/EditorOptions.h"

#include "platform/registry/AppProfile.h"
#include "platform/registry/OptionFields.h"
#include "resources/StringTable.h"

#include <QDataStream>
#include <QIODevice>
#include <QFontDatabase>

#include <cmath>
#include <cstring>
#include <vector>

using namespace appprofile;
using namespace optionfields;

namespace {

constexpr char kLayout[] = "Layout2";
constexpr char kLayoutAux[] = "LayoutAux2";
constexpr char kWrap[] = "Wrap";
constexpr char kLayoutMagic[] = "QVBL";
constexpr int kMaxBars = 64;

} // namespace

// The table is shared and writable. Text in a row's m_strAbbrev takes the place of its string
// resource, both in parsing and in formatting.
std::array<MeasureUnit, MeasureUnitCount>& MeasureUnits()
{
    static std::array<MeasureUnit, MeasureUnitCount> units = {{
        {1440, 180, 720, 1440, 90, 827, FALSE, {}},
        {568, 142, 284, 568, 142, 836, TRUE, {}},
        {20, 120, 720, 720, 100, 840, TRUE, {}},
        {240, 240, 1440, 1440, 120, 843, TRUE, {}},
        {1440, 180, 720, 1440, 90, 830, FALSE, {}},
        {1440, 180, 720, 1440, 90, 832, FALSE, {}},
        {1440, 180, 720, 1440, 90, 834, FALSE, {}},
    }};
    return units;
}

QByteArray CDockState::Save() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(kLayoutMagic, 4);
    out << quint32(m_arrBarInfo.size());
    for (const Bar& bar : m_arrBarInfo)
        out << quint32(bar.id) << quint8(bar.visible ? 1 : 0);
    return bytes;
}

bool CDockState::Load(const QByteArray& bytes)
{
    // Cleared before any check, so a refused record leaves the empty layout, in which every bar
    // shows.
    m_arrBarInfo.clear();
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    char magic[4] = {};
    quint32 count = 0;
    if (in.readRawData(magic, 4) != 4 || std::memcmp(magic, kLayoutMagic, 4) != 0)
        return false;
    in >> count;
    // The length must match exactly: 8 bytes of magic and count plus 5 for each bar, so 3 bars
    // take 23 bytes.
    if (in.status() != QDataStream::Ok || count > kMaxBars
        || qint64(bytes.size()) != 8 + qint64(count) * 5)
        return false;
    QList<Bar> bars;
    for (quint32 i = 0; i < count; ++i) {
        quint32 id = 0;
        quint8 visible = 0;
        in >> id >> visible;
        bars.append({UINT(id), visible != 0});
    }
    m_arrBarInfo = bars;
    return true;
}

const OptionFields<DocTypeOptions>& DocTypeOptions::Fields()
{
    using D = DocTypeOptions;
    const auto layout = [](const char* entry, CDockState D::*member) {
        return Entry<D>(entry, FieldType::Bytes, [member](const D& o) { return QVariant((o.*member).Save()); },
                        [member](D& o, const QVariant& v) { (o.*member).Load(v.toByteArray()); });
    };
    static const OptionFields<D> fields{
        layout(kLayout, &D::m_ds1),
        layout(kLayoutAux, &D::m_ds2),
        Entry<D>(kWrap, FieldType::Number, [](const D& o) { return QVariant(o.m_nWordWrap); },
                 [](D& o, const QVariant& v) {
                     // An invalid variant means no stored entry and gives the default. So does a
                     // number outside 0 to 2: with a default of 2, a stored 7 becomes 2.
                     const int wrap = v.isValid() ? v.toInt() : o.m_nDefWrap;
                     o.m_nWordWrap = (wrap >= 0 && wrap <= 2) ? wrap : o.m_nDefWrap;
                 })
            .OwnMissing(),
    };
    return fields;
}

void DocTypeOptions::Load(const QString& section)
{
    Fields().ReadSection(section, *this);
}

void DocTypeOptions::Save(const QString& section) const
{
    Fields().WriteSection(section, *this);
}

// The wrap defaults are positional and follow the Opt constants, so a new option row must take the
// same place in both lists.
EditorGlobalState::EditorGlobalState()
    : m_optionTemplate{DocTypeOptions(0), DocTypeOptions(1), DocTypeOptions(2),
                       DocTypeOptions(2), DocTypeOptions(2), DocTypeOptions(0)}
{
}

const MeasureUnit& EditorGlobalState::GetUnit() const
{
    // Only the first four rows can be the current unit; the other three serve parsing alone.
    return MeasureUnits()[size_t(std::clamp(m_nUnits, 0, 3))];
}

EditorGlobalState& theEditorState()
{
    static EditorGlobalState state;
    return state;
}

// Splits the text into a leading number and a unit, and leaves twips unchanged on failure. With
// 1440 twips to the unit, "1.25" gives 1800; "1,5" fails because ",5" matches no abbreviation.
// Blanks alone read as 0, so ExchangeTwips tests for them first.
bool ParseMeasurement(const QString& input, int& twips)
{
    const QString text = input.trimmed();
    if (input.isEmpty())
        return false;
    // The number at the start (sign, digits, fraction); nothing there reads as 0.
    int i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    while (i < text.size() && (text[i].isDigit() || text[i] == '.'))
        ++i;
    const float number = text.left(i).toFloat();
    const QString rest = text.mid(i).trimmed();
    double perUnit = theEditorState().GetUnit().m_nTPU;
    if (!rest.isEmpty()) {
        bool found = false;
        for (const MeasureUnit& unit : MeasureUnits())
            if (rest.compare(unit.m_strAbbrev.isEmpty() ? LoadStringText(unit.m_nAbbrevID)
                                                        : unit.m_strAbbrev,
                             Qt::CaseInsensitive)
                == 0) {
                perUnit = unit.m_nTPU;
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    const double product = double(number) * perUnit;
    twips = int(product >= 0 ? product + 0.5 : product - 0.5);
    return true;
}

// The digits only decide how many decimals to print; asprintf produces the text. With 1440 twips
// to the unit and two decimals, 1000 gives the digits 6 and 9 and prints 0.69.
QString FormatMeasurement(int twips, int nDecimal)
{
    const MeasureUnit& unit = theEditorState().GetUnit();
    const int d = unit.m_nTPU;
    // The decimals worked out digit by digit, the last rounded half up; trailing zeros go.
    long long rem = std::llabs(twips) % d;
    std::vector<int> digits;
    for (int i = 0; i < nDecimal; ++i) {
        rem *= 10;
        digits.push_back(int(rem / d));
        rem %= d;
    }
    if (nDecimal > 0 && rem * 2 >= d) {
        ++digits.back();
        for (size_t i = digits.size() - 1; i > 0 && digits[i] == 10; --i) {
            digits[i] = 0;
            ++digits[i - 1];
        }
        // A carry out of the first decimal belongs to the whole part, which asprintf rounds
        // itself: 1439 of 1440 ends with the digits 0 and 0 and prints 1.
        if (digits[0] == 10)
            digits[0] = 0;
    }
    int shown = nDecimal;
    while (shown > 0 && digits[size_t(shown - 1)] == 0)
        --shown;
    QString text = QString::asprintf("%.*f", shown, double(twips) / d);
    if (unit.m_bSpaceAbbrev)
        text += ' ';
    return text + (unit.m_strAbbrev.isEmpty() ? LoadStringText(unit.m_nAbbrevID)
                                              : unit.m_strAbbrev);
}
