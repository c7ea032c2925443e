/*
 * Turns a ProgID into a new object whose properties a script can list, read and write by name.
 * Each entry of the class list pairs its two names with a factory: one kind serves properties from
 * a typed dispatch table, the other just keeps an object alive for a class without properties. The
 * table objects own their instance and view it by reference, so the order in which their parts are
 * built matters. The class list is built on first use and kept until the process ends.
 */
#include "automation/AutomationClasses.h"

#include "capture/CColorOptions.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/InputOptions.h"
#include "capture/VideoLists.h"
#include "options/CCursorOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "options/CHighlightOptions.h"
#include "options/DeviceOptions.h"
#include "options/StartStopOptions.h"
#include "filters/CFilter.h"
#include "filters/CFilters.h"
#include "outputs/CExternalToolOptions.h"
#include "outputs/CFTPOptions.h"
#include "outputs/CFlickrOptions.h"
#include "outputs/CHTTPOptions.h"
#include "outputs/CImageFile.h"
#include "outputs/CMailOptions.h"
#include "outputs/CWordOptions.h"
#include "outputs/CExcelOptions.h"
#include "outputs/CPPTOptions.h"
#include "outputs/CTextFile.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/CWindowOptions.h"
#include "platform/base/DispatchProperties.h"
#include "platform/registry/OptionFields.h"

#include <algorithm>

namespace {

// A class's property table: its own when it has one, else the one its stored fields give.
template <class T> const DispatchTable<T>& TableOf()
{
    // A static Dispatch() wins: a class that has both is served by that table, and its Fields() is
    // not looked at.
    if constexpr (requires { T::Dispatch(); }) {
        return T::Dispatch();
    } else {
        // Built once per T, on the first call, and kept, so the returned reference stays good and
        // later property calls rebuild nothing.
        static const DispatchTable<T> table = T::Fields().Dispatch();
        return table;
    }
}

// Properties served from a table over an object that lives elsewhere.
template <class T> class TableView : public AutomationObject
{
public:
    // Copies nothing: the object must outlive the view, and a put through the view changes the
    // object itself.
    explicit TableView(T& object) : m_object(object) {}

    std::vector<AutomationPropertyInfo> Properties() const override
    {
        std::vector<AutomationPropertyInfo> infos;
        for (const DispatchProperty<T>& p : TableOf<T>().Properties())
            infos.push_back({QString::fromLatin1(p.name), p.dbusType, !p.readOnly});
        return infos;
    }
    bool Get(const QString& name, QVariant& value) const override
    {
        return TableOf<T>().Get(m_object, name.toLatin1().constData(), value);
    }
    bool Put(const QString& name, const QVariant& value) override
    {
        return TableOf<T>().Put(m_object, name.toLatin1().constData(), value);
    }
    QString Refusal(const QString& name, const QVariant& value) const override
    {
        const DispatchProperty<T>* p = TableOf<T>().Find(name.toLatin1().constData());
        // A name the table lacks gives no refusal either, so an empty answer does not prove that
        // the property exists; the server looks the name up first.
        if (!p || p->Accepts(value))
            return {};
        // The three texts are filled in by one pass, so a %1 inside the script's own value is not
        // replaced in turn. If Allowed() gives 0 to 13, putting 20 reads: Input takes 0 to 13, not
        // 20.
        return QStringLiteral("%1 takes %2, not %3").arg(name, p->Allowed(), value.toString());
    }

protected:
    T& m_object;
};

// A base class rather than a member, because bases are built before members and in the order
// listed: TableObject names Holder first, so held exists when TableView binds to it, and is
// destroyed after it.
template <class T> struct Holder
{
    T held;
};

// An object of class T with its properties; a profile also runs captures, and the image profile
// gives its window input's auto-scroll options.
template <class T> class TableObject : private Holder<T>, public TableView<T>
{
public:
    TableObject() : TableView<T>(Holder<T>::held)
    {
        // This inner view refers to the AutoScroll of held's own window options, so a put to it
        // reaches the profile. Being a member, m_autoScroll is destroyed before held is.
        if constexpr (std::is_same_v<T, CImageCapture>)
            m_autoScroll = std::make_unique<TableView<CAutoScrollOptions>>(
                this->held.GetWindowOptions()->AutoScroll);
    }
    CCapture* Profile() override
    {
        // The pointer is to held itself, still owned by this object, so it must not be used once
        // the object is gone.
        if constexpr (std::is_base_of_v<CCapture, T>)
            return &this->held;
        return nullptr;
    }
    AutomationObject* AutoScrollOptions() override { return m_autoScroll.get(); }

private:
    std::unique_ptr<AutomationObject> m_autoScroll;
};

// A class whose interface has no properties of its own: the object lives for the script.
template <class T> class MemberlessObject : public AutomationObject
{
public:
    // Takes ownership. Profile() keeps the base's null, so the server offers no Capture on such an
    // object.
    explicit MemberlessObject(std::unique_ptr<T> object) : m_object(std::move(object)) {}
    std::vector<AutomationPropertyInfo> Properties() const override { return {}; }
    bool Get(const QString&, QVariant&) const override { return false; }
    bool Put(const QString&, const QVariant&) override { return false; }

private:
    std::unique_ptr<T> m_object;
};

template <class T> std::function<std::unique_ptr<AutomationObject>()> Table()
{
    // Each call makes a new object, so scripts do not see one another's settings.
    return [] { return std::make_unique<TableObject<T>>(); };
}

template <class T> std::function<std::unique_ptr<AutomationObject>()> Memberless()
{
    return [] { return std::make_unique<MemberlessObject<T>>(std::make_unique<T>()); };
}

// The caption filter of the video list, which the recorder makes.
std::unique_ptr<AutomationObject> MakeCaptionOptions()
{
    return std::make_unique<MemberlessObject<CFilterVideo>>(CreateVideoCaptionFilter());
}

} // namespace

const std::vector<AutomationClass>& AutomationClasses()
{
    // A ProgID is matched as spelled here, apart from case, so a changed spelling cuts off the
    // scripts that use the old one. The interface name becomes the last part of the object's bus
    // interface.
    static const std::vector<AutomationClass> classes{
        {"Quorvex.AudioDeviceOptions.1", "IAudioDeviceOptions", Memberless<CAudioDeviceOptions>()},
        {"Quorvex.AutoScrollOptions.1", "IAutoScrollOptions", Table<CAutoScrollOptions>()},
        {"Quorvex.ClipboardOptions.1", "IClipboardOptions", Memberless<CClipboardOptions>()},
        {"Quorvex.ColorOptions.1", "IColorOptions", Table<CColorOptions>()},
        {"Quorvex.CursorOptions.1", "ICursorOptions", Table<CCursorOptions>()},
        {"Quorvex.DelayOptions.1", "IDelayOptions", Table<CDelayOptions>()},
        {"Quorvex.ExtendedWindowOptions.1", "IExtendedWindowOptions", Table<CExtendedWindowOptions>()},
        {"Quorvex.ExternalTool.1", "IExternalTool", Memberless<CExternalToolOptions>()},
        {"Quorvex.FTPOptions.1", "IFTPOptions", Memberless<CFTPOptions>()},
        {"Quorvex.HTTPOptions.1", "IHTTPOptions", Memberless<CHTTPOptions>()},
        {"Quorvex.ImageCaptionOptions.1", "IImageCaptionOptions", MakeCaptionOptions},
        {"Quorvex.ImageCapture.1", "IImageCapture", Table<CImageCapture>()},
        {"Quorvex.ImageFile.1", "IImageFile", Table<CImageFile>()},
        {"Quorvex.ImageFilters.1", "IImageFilters", Memberless<CImageFilters>()},
        {"Quorvex.MailOptions.1", "IMailOptions", Memberless<CMailOptions>()},
        {"Quorvex.MenuOptions.1", "IMenuOptions", Table<CMenuOptions>()},
        {"Quorvex.ObjectOptions.1", "IObjectOptions", Memberless<CObjectOptions>()},
        {"Quorvex.ObjectTextOptions.1", "IObjectTextOptions", Table<CObjectTextOptions>()},
        {"Quorvex.RegionOptions.1", "IRegionOptions", Table<CRegionOptions>()},
        {"Quorvex.SchduleOptions.1", "ISchduleOptions", Memberless<CSchduleOptions>()},
        {"Quorvex.ShapeOption.1", "IShapeOptions", Memberless<CShapeOptions>()},
        {"Quorvex.StartOptions.1", "IStartOptions", Memberless<CStartOptions>()},
        {"Quorvex.StopOptions.1", "IStopOptions", Memberless<CStopOptions>()},
        {"Quorvex.TWAINOptions.1", "ITWAINOptions", Memberless<CTWAINOptions>()},
        {"Quorvex.TextCapture.1", "ITextCapture", Table<CTextCapture>()},
        {"Quorvex.TextFile.1", "ITextFile", Memberless<CTextFile>()},
        {"Quorvex.TextFilters.1", "ITextFilters", Memberless<CTextFilters>()},
        {"Quorvex.ToolOptions.1", "IToolOptions", Table<CToolOptions>()},
        {"Quorvex.VideoCapture.1", "IVideoCapture", Memberless<CVideoCapture>()},
        {"Quorvex.VideoDeviceOptions.1", "IVideoDeviceOptions", Memberless<CVideoDeviceOptions>()},
        {"Quorvex.VideoFilters.1", "IVideoFilters", Memberless<CVideoFilters>()},
        {"Quorvex.WallpaperOptions.1", "IWallpaperOptions", Memberless<CWallpaperOptions>()},
        {"Quorvex.WatermarkOptions.1", "IWatermarkOptions", Memberless<CWatermarkOptions>()},
        {"Quorvex.WindowOptions.1", "IWindowOptions", Table<CWindowOptions>()},
        {"Vandrel.ExcelOptions.1", "IExcelOptions", Memberless<CExcelOptions>()},
        {"Vandrel.FlickrOptions.1", "IFlickrOptions", Memberless<CFlickrOptions>()},
        {"Vandrel.HighlightOptions.1", "IHighlightOptions", Memberless<CHighlightOptions>()},
        {"Vandrel.PPTOptions.1", "IPPTOptions", Memberless<CPPTOptions>()},
        {"Vandrel.WordOptions.1", "IWordOptions", Memberless<CWordOptions>()},
    };
    return classes;
}

const AutomationClass* FindAutomationClass(const QString& progId)
{
    // Compared without case, so quorvex.imagefile.1 finds Quorvex.ImageFile.1. The result is null
    // for an unknown ProgID, else a pointer into the static list, which stays valid.
    const auto& classes = AutomationClasses();
    const auto it = std::find_if(classes.begin(), classes.end(), [&](const AutomationClass& c) {
        return progId.compare(QLatin1String(c.progId), Qt::CaseInsensitive) == 0;
    });
    return it == classes.end() ? nullptr : &*it;
}
