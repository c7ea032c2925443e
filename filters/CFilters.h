#pragma once
// Filter lists: the Result list (the chosen filters, applied in order; key "\Result") and the
// Default list (one filter of every kind the list offers, holding the settings last used for it;
// key "\Default"), their persistence, the preset files that hold a chain, and the two operations
// that run a chain over an image or a text.

#include "filters/CFilter.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class FCObjImage;

class CFilters
{
public:
    explicit CFilters(int kind);
    virtual ~CFilters();
    CFilters& operator=(const CFilters& other);
    CFilters(const CFilters&) = delete;

    virtual BOOL Save(const QString& key);
    virtual BOOL Load(const QString& key);
    // "Mode", which must be the list's own kind, then the result and the default list.
    static const OptionFields<CFilters>& Fields();
    // Whether the list takes the editor's effect commands.
    virtual int CommandHook(UINT command) { return 0; }
    virtual void ToggleFilterState(int id);
    virtual int GetFilterState(int id);
    virtual int MapCommandToFilter(UINT command) { return 0; }
    // Appends the filter's name and ";" to names and the name and a line feed to lines.
    virtual void Describe(int id, QString& names, QString& lines) {}
    virtual void LastHook(int value) {}

    // The list takes ownership.
    void AddFilter(std::unique_ptr<CFilter> filter);
    // Inserts before position index (0..length); other positions are ignored.
    void InsertFilter(int index, std::unique_ptr<CFilter> filter);
    // An index outside the list is ignored.
    void RemoveFilter(int index);
    void RemoveAll();
    // Both indices must lie inside the list.
    void SwapFilters(int i, int j);
    void GetDescriptions(QString& names, QString& lines);

    // A preset file holds the Result list under the key "Filters". Importing replaces the
    // Result list only when the whole file was read; otherwise the list stays and the import
    // reports failure.
    BOOL ImportFromFile(const QString& path);
    BOOL ExportToFile(const QString& path);

    int GetKind() const { return m_nKind; }
    int GetCount() const { return int(m_Result.size()); }
    CFilter* GetFilter(int index) const;
    int GetDefaultCount() const { return int(m_Default.size()); }
    CFilter* GetDefaultFilter(int index) const;
    // The Default entry at index is deleted and the filter takes its place; an index outside the
    // list is ignored.
    void ReplaceDefaultFilter(int index, std::unique_ptr<CFilter> filter);

protected:
    using FilterList = std::vector<std::unique_ptr<CFilter>>;

    std::map<int, int> m_CommandStates;
    int m_nKind;
    int m_nFlag1 = 0;
    int m_nFlag2 = 1;
    FilterList m_Result;
    FilterList m_Default;

private:
    // A stored filter of this list's kind, made from its id and loaded; none for an id the kind
    // does not have.
    std::unique_ptr<CFilter> MakeFilter(const QString& key) const;
};

class CImageFilters : public CFilters
{
public:
    CImageFilters();
    CImageFilters& operator=(const CImageFilters& other);
    int CommandHook(UINT command) override { return 1; }
    void ToggleFilterState(int id) override {}
    int GetFilterState(int id) override { return 0; }
    int MapCommandToFilter(UINT command) override;
    void Describe(int id, QString& names, QString& lines) override;

    // The embedded resolution object's value; copied with the list, not stored.
    int m_nResolution = 0;
};

class CTextFilters : public CFilters
{
public:
    CTextFilters();
    CTextFilters& operator=(const CTextFilters& other);
    int MapCommandToFilter(UINT command) override;
    void Describe(int id, QString& names, QString& lines) override;
};

// Runs every filter of the Result list over the image, in order. Returns 1.
int ApplyFilters(CImageFilters& filters, FCObjImage& img);
// Runs every text filter of the Result list over the text, in order. Returns 1.
int ApplyTextFilters(CTextFilters& filters, QString& text);
