/*
 * Holds an ordered chain of filters beside a set of default ones, and copies, stores and runs the
 * chain. Both lists own their filters, so the pointers lent by the getters last only until the
 * entry is removed or replaced. One static table describes the stored form and also drives
 * assignment, where filters are cloned rather than shared. Derived lists supply the defaults,
 * names and command numbers, and the free functions at the end run the chain.
 */
#include "filters/CFilters.h"

#include "filters/EffectDescriptors.h"
#include "effects/Ids.h"
#include "imaging/FCObjImage.h"
#include "resources/StringTable.h"
#include "settings/CBCGPXMLSettings.h"
#include "settings/SettingsFileScope.h"
#include "platform/registry/OptionFields.h"

#include <utility>

namespace {
constexpr char kResult[] = "\\Result";
constexpr char kDefault[] = "\\Default";
constexpr char kPresetKey[] = "Filters";

// Each list, and a preset file's chain, as it is kept: the count, then a sub-key per filter. The
// Result list is made from the stored ids (and appended to what it holds); the Default list
// keeps its members and takes their stored settings when the counts agree.
const OptionList<std::vector<std::unique_ptr<CFilter>>>& ListForm()
{
    static const OptionList<std::vector<std::unique_ptr<CFilter>>> form("Size", "\\Filter");
    return form;
}

// Editor and menu commands the image list answers with its own numbers.
const std::pair<UINT, int> kImageCommandMap[] = {
    {0, 43},     {914, 51},   {915, 33},   {917, 4},    {976, 1},    {1333, 47},  {15004, 15},
    {15006, 6},  {15091, 19}, {15133, 10}, {15249, 23}, {15250, 24}, {31033, 34}, {32310, 57},
    {32774, 12}, {32775, 13}, {32777, 14}, {32790, 18}, {32816, 25}, {32850, 26}, {32853, 29},
    {32854, 30}, {32856, 41}, {32857, 42}, {32864, 11}, {33044, 45}, {33064, 52}, {33067, 53},
    {33132, 55}, {33135, 56}, {33449, 48}, {33451, 49}, {33452, 47}, {33453, 46},
};
} // namespace

CFilters::CFilters(int kind) : m_nKind(kind) {}

CFilters::~CFilters()
{
    m_Default.clear();
    RemoveAll();
}

CFilters& CFilters::operator=(const CFilters& other)
{
    if (this == &other)
        return *this;
    // The flags are not in the field table, so they are copied by hand. The toggle states stay the
    // target's own.
    m_nFlag1 = other.m_nFlag1;
    m_nFlag2 = other.m_nFlag2;
    Fields().Copy(other, *this);
    return *this;
}

void CFilters::ToggleFilterState(int id)
{
    // A missing entry is created as 0, so the first toggle of an unknown id turns it on.
    int& state = m_CommandStates[id];
    state = state ? 0 : 1;
}

int CFilters::GetFilterState(int id)
{
    return m_CommandStates[id];
}

void CFilters::AddFilter(std::unique_ptr<CFilter> filter)
{
    // Null is dropped because GetDescriptions and the cloning in Fields dereference the entries
    // unchecked; a failed factory result can be passed straight in.
    if (filter)
        m_Result.push_back(std::move(filter));
}

void CFilters::InsertFilter(int index, std::unique_ptr<CFilter> filter)
{
    // An index equal to the count appends. A refused filter is destroyed on return, since the
    // parameter already owns it.
    if (filter && index >= 0 && index <= GetCount())
        m_Result.insert(m_Result.begin() + index, std::move(filter));
}

void CFilters::RemoveFilter(int index)
{
    if (index >= 0 && index < GetCount())
        m_Result.erase(m_Result.begin() + index);
}

void CFilters::RemoveAll()
{
    while (!m_Result.empty())
        m_Result.pop_back();
}

void CFilters::SwapFilters(int i, int j)
{
    // A bad index makes at() throw std::out_of_range, a negative one too, as it becomes a huge
    // size_t. Only the owning pointers trade places, so pointers from GetFilter stay valid.
    std::swap(m_Result.at(size_t(i)), m_Result.at(size_t(j)));
}

void CFilters::GetDescriptions(QString& names, QString& lines)
{
    for (const auto& f : m_Result)
        Describe(f->GetFilterId(), names, lines);
}

CFilter* CFilters::GetFilter(int index) const
{
    return index >= 0 && index < GetCount() ? m_Result[size_t(index)].get() : nullptr;
}

void CFilters::ReplaceDefaultFilter(int index, std::unique_ptr<CFilter> filter)
{
    if (index >= 0 && index < GetDefaultCount() && filter)
        m_Default[size_t(index)] = std::move(filter);
}

CFilter* CFilters::GetDefaultFilter(int index) const
{
    return index >= 0 && index < GetDefaultCount() ? m_Default[size_t(index)].get() : nullptr;
}

std::unique_ptr<CFilter> CFilters::MakeFilter(const QString& key) const
{
    return CreateFilterFromKey(m_nKind, key);
}

const OptionFields<CFilters>& CFilters::Fields()
{
    using namespace optionfields;
    using C = CFilters;
    // A list copies as clones of its filters.
    const auto clones = [](FilterList C::*list) {
        // The clones are gathered in a local list and moved in at the end, so the target keeps its
        // old filters until the last clone exists.
        return [list](C& to, const C& from) {
            FilterList copy;
            for (const auto& f : from.*list)
                copy.push_back(f->Clone());
            to.*list = std::move(copy);
        };
    };
    static const OptionFields<C> fields{
        // A list of another kind under the key is no list of this one.
        Field("Mode", &C::m_nKind).MustMatch(),
        List(kResult, &C::m_Result, ListForm(), &C::MakeFilter).CopyWith(clones(&C::m_Result)),
        List(kDefault, &C::m_Default, ListForm()).CopyWith(clones(&C::m_Default)),
    };
    return fields;
}

BOOL CFilters::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CFilters::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

BOOL CFilters::ExportToFile(const QString& path)
{
    SettingsFileScope scope;
    // The file is written only if the chain was stored first. Neither the default list nor "Mode"
    // goes into a preset.
    return ListForm().Save(kPresetKey, m_Result) && SaveSettingsTreeToFile(FALSE, path);
}

BOOL CFilters::ImportFromFile(const QString& path)
{
    SettingsFileScope scope;
    // Reading into a local chain keeps m_Result whole on failure. With no "Mode" in a preset, its
    // ids are taken as belonging to this list's kind.
    FilterList chain;
    if (!LoadSettingsTreeFromFile(FALSE, path) ||
        !ListForm().Load(kPresetKey, chain, [this](const QString& key) { return MakeFilter(key); }))
        return FALSE;
    m_Result = std::move(chain);
    return TRUE;
}

CImageFilters::CImageFilters() : CFilters(FILTERS_IMAGE)
{
    for (const EffectDescriptor& effect : EffectDescriptors())
        m_Default.push_back(std::make_unique<CFilterImage>(effect.id, effect.make()));
}

CImageFilters& CImageFilters::operator=(const CImageFilters& other)
{
    CFilters::operator=(other);
    m_nResolution = other.m_nResolution;
    return *this;
}

int CImageFilters::MapCommandToFilter(UINT command)
{
    // Several commands may lead to one filter: 1333 and 33452 both give 47. 916 is not in the
    // table and gives 0, the base class's answer.
    for (const auto& [cmd, number] : kImageCommandMap)
        if (cmd == command)
            return number;
    return 0;
}

void CImageFilters::Describe(int id, QString& names, QString& lines)
{
    // The effect id doubles as the string id of its name, as for "Desc" in CFilter::Fields.
    const QString name = LoadStringText(UINT(id));
    names += name + ";";
    lines += name + "\n";
}

CTextFilters::CTextFilters() : CFilters(FILTERS_TEXT)
{
    m_Default.push_back(std::make_unique<CFilterTextCaption>());
    m_CommandStates[FILTER_TEXT_CAPTION] = 0;
}

CTextFilters& CTextFilters::operator=(const CTextFilters& other)
{
    CFilters::operator=(other);
    return *this;
}

int CTextFilters::MapCommandToFilter(UINT command)
{
    return command == ID_TEXT_FILTER_CAPTION ? FILTER_TEXT_CAPTION : 0;
}

void CTextFilters::Describe(int id, QString& names, QString& lines)
{
    if (id != FILTER_TEXT_CAPTION)
        return;
    const QString caption = LoadStringText(IDS_FILTER_CAPTION);
    names += caption + ";";
    lines += caption + "\n";
}

int ApplyFilters(CImageFilters& filters, FCObjImage& img)
{
    // Each processor works on the image the previous one left, so order can change the result.
    // Entries without a processor are passed over.
    for (int i = 0; i < filters.GetCount(); ++i)
        if (auto* f = dynamic_cast<CFilterImage*>(filters.GetFilter(i)); f && f->GetProcessor())
            img.ApplyProcessor(*f->GetProcessor());
    return 1;
}

int ApplyTextFilters(CTextFilters& filters, QString& text)
{
    // A later caption ends up in front of an earlier one: captions A then B on a text give B's
    // line, A's line, then the text.
    for (int i = 0; i < filters.GetCount(); ++i)
        if (auto* f = dynamic_cast<CFilterText*>(filters.GetFilter(i)))
            f->Apply(text);
    return 1;
}
