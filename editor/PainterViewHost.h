#pragma once
// What an image editor view asks of the window that holds it: the Layer Manager's list, the pane
// its tools' property bars live in, the Category Manager, and the zoom pane and slider. The
// editor's main frame implements it and hands it to each view its child frames make; a view
// without one (made outside the editor's window) shows no layers, categories or zoom there.

class CLayerListCtrl;
class CPainterView;
class CWnd;
class QString;

class IPainterViewHost
{
public:
    // The Layer Manager's list; null before the window has made it.
    virtual CLayerListCtrl* GetLayerList() const = 0;
    // The window the tools' property bars are shown in (the "Editing Tools" pane); null without.
    virtual CWnd* GetPropertyBarHost() const = 0;
    // The Category Manager shows the entries that suit a tool kind.
    virtual void ShowCategoriesOfTool(int nToolKind) = 0;
    // The Category Manager shows the effect entries, or the captured pictures.
    virtual void ShowEffectCategories() = 0;
    virtual void ShowCaptureFolder() = 0;
    // The zoom pane's text and the slider's step, shown while the view is the active one.
    virtual void ShowZoom(const CPainterView& view, const QString& text, int nSliderStep) = 0;

protected:
    ~IPainterViewHost() = default;
};
