/*
 * Lists the classes a script can create, each with its program id, interface name and maker.
 * FindAutomationClass picks a row, and calling its maker builds an object in one of two wrappers:
 * TableObject passes reads and writes by name to the class's dispatch table, while
 * MemberlessObject refuses them. Both wrappers own the object inside, so its values end with the
 * wrapper.
 */
#include "app/automation/AutomationClasses.h"

#include "capture/CColorOptions.h"
#include "capture/options/CCursorOptions.h"
#include "outputs/CExternalToolOptions.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CImageFile.h"
#include "outputs/CMailOptions.h"
#include "outputs/COfficeOptions.h"
#include "outputs/CWindowOptions.h"
#include "platform/base/DispatchProperties.h"

#include <algorithm>

namespace {

// An object of class T served through its dispatch table.
template <class T> class TableObject : public AutomationObject
{
public:
    explicit TableObject(const DispatchTable<T>& table) : m_table(table) {}

    std::vector<AutomationPropertyInfo> Properties() const override
    {
        std::vector<AutomationPropertyInfo> infos;
        for (const DispatchProperty<T>& p : m_table.Properties())
            infos.push_back({QString::fromLatin1(p.name), p.dbusType, true});
        return infos;
    }
    bool Get(const QString& name, QVariant& value) const override
    {
        // The Latin-1 copy of the name lives only until this call ends, so the table must not keep
        // the pointer.
        return m_table.Get(m_object, name.toLatin1().constData(), value);
    }
    bool Put(const QString& name, const QVariant& value) override
    {
        return m_table.Put(m_object, name.toLatin1().constData(), value);
    }

private:
    // Held by reference: the table must outlive every object made with it.
    const DispatchTable<T>& m_table;
    T m_object;
};

// A class whose interface has no properties of its own: the object lives for the script.
template <class T> class MemberlessObject : public AutomationObject
{
public:
    std::vector<AutomationPropertyInfo> Properties() const override { return {}; }
    bool Get(const QString&, QVariant&) const override { return false; }
    bool Put(const QString&, const QVariant&) override { return false; }

private:
    T m_object;
};

// Returns a maker, not an object: T is constructed at each call of it, so two objects of one class
// have separate values.
template <class T> std::function<std::unique_ptr<AutomationObject>()> Table()
{
    return [] { return std::make_unique<TableObject<T>>(T::Dispatch()); };
}

// Needs only a default constructor of T, so a class without Dispatch() can be listed too.
template <class T> std::function<std::unique_ptr<AutomationObject>()> Memberless()
{
    return [] { return std::make_unique<MemberlessObject<T>>(); };
}

} // namespace

const std::vector<AutomationClass>& AutomationClasses()
{
    // Built at the first call and constant afterwards, which keeps the pointers from
    // FindAutomationClass valid while the program runs.
    static const std::vector<AutomationClass> classes = [] {
        std::vector<AutomationClass> list{
            {"Quorvex.ColorOptions.1", "IColorOptions", Table<CColorOptions>()},
            {"Quorvex.CursorOptions.1", "ICursorOptions", Table<CCursorOptions>()},
            {"Quorvex.ExternalTool.1", "IExternalTool", Memberless<CExternalToolOptions>()},
            {"Quorvex.FTPOptions.1", "IFTPOptions", Memberless<CFTPOptions>()},
            {"Quorvex.HTTPOptions.1", "IHTTPOptions", Memberless<CHTTPOptions>()},
            {"Quorvex.ImageFile.1", "IImageFile", Table<CImageFile>()},
            {"Quorvex.MailOptions.1", "IMailOptions", Memberless<CMailOptions>()},
            {"Quorvex.ToolOptions.1", "IToolOptions", Table<CToolOptions>()},
            {"Quorvex.WindowOptions.1", "IWindowOptions", Table<CWindowOptions>()},
            {"Vandrel.ExcelOptions.1", "IExcelOptions", Memberless<CExcelOptions>()},
            {"Vandrel.FlickrOptions.1", "IFlickrOptions", Memberless<CFlickrOptions>()},
            {"Vandrel.PPTOptions.1", "IPPTOptions", Memberless<CPPTOptions>()},
            {"Vandrel.WordOptions.1", "IWordOptions", Memberless<CWordOptions>()},
        };
        return list;
    }();
    return classes;
}

// The whole id must match, version suffix included, but case does not count: "quorvex.imagefile.1"
// finds the IImageFile row. The first match wins, so ids must be unique; an unknown id gives null.
const AutomationClass* FindAutomationClass(const QString& progId)
{
    const auto& classes = AutomationClasses();
    const auto it = std::find_if(classes.begin(), classes.end(), [&](const AutomationClass& c) {
        return progId.compare(QLatin1String(c.progId), Qt::CaseInsensitive) == 0;
    });
    return it == classes.end() ? nullptr : &*it;
}
