#pragma once
// The caption page of text profiles: the caption put before the captured text, asked at capture
// time, fixed, or built from a prefix, the date and time and a running number, with a sample.
// It edits the name template of the bound caption filter in place.

#include "pages/CPageFilter.h"

class CNameTemplate;

class CPageFilterCaption : public CPageFilter
{
public:
    static constexpr UINT IDD = 3591;
    static constexpr UINT IDS_CAPTION = 33133; // "Caption"

    CPageFilterCaption();

    BOOL OnInitDialog() override;
    // Enables what the naming method uses and writes the sample; nothing before the page has
    // shown its values.
    void RefreshControls() override;

    // The template of the bound caption filter; null for another filter or none.
    CNameTemplate* Template() const;

    int initialised = 0;

private:
    void OnChanged(bool onlyOnceInitialised);
};
