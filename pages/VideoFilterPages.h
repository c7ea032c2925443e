#pragma once
// The video profiles' effect pages: the caption burned into every recorded frame and the
// watermark picture laid over it. Each page edits its filter in place and previews it as the
// recording draws it.

#include "pages/EffectOptionPages.h"

class CVideoFilterCaption;

class CPageVideoFilterCaption : public CPageFilterWithOptions<CPageFilter>
{
public:
    CPageVideoFilterCaption();

    void DoDataExchange(CDataExchange* pDX) override;
    // Repaints the preview.
    void RefreshControls() override;

    // The bound filter when it is a video caption.
    CVideoFilterCaption* Caption() const;
    // "Font...": the font prompt starts at the caption's font; a chosen one replaces it and
    // shows in the preview (the sheet hears of it with the next change).
    void OnFont();
    // "Option...": the caption's name template in its dialog; OK keeps it and notifies.
    void OnNamingOption();
    // The preview as drawn now: the product name in the caption's font, colours, place and
    // effects, whatever text the caption takes when recording.
    QImage RenderPreview() const;

protected:
    kit::Table Rows() override;
    void DrawPreview(CDC& dc, int width, int height) const;
};

class CPageVideoFilterWatermark : public CPageFilterWithOptions<CPageFilter>
{
public:
    CPageVideoFilterWatermark();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Repaints the preview.
    void RefreshControls() override;

    // The bound filter when it is a watermark.
    CWatermarkOptions* Watermark() const;
    QImage RenderPreview() const;

protected:
    kit::Table Rows() override;
    void DrawPreview(CDC& dc, int width, int height) const;
};
