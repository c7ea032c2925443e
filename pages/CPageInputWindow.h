#pragma once
// The window and region input pages. Both carry, for image profiles, the auto-scroll group: the
// scroll direction, where scrolling starts (from the top, the left or both) and the delay
// between steps. With the video flag the scroll group is neither shown nor exchanged.

#include "controls/EditSpinSlider.h"
#include "pages/CPageInput.h"
#include "platform/framework/DialogKit.h"

#include <functional>

class CAutoScrollOptions;
class CRegionOptions;
class CWindowOptions;

// The scroll start checks and the delay group, shared by both pages.
class ScrollControls
{
public:
    // Binds the delay group to the options' delay and takes the start flags.
    void Bind(CAutoScrollOptions& options);
    // Exchanges the checks and the delay; then "StartingPosition" follows the checks (both
    // when both are ticked or, with bothWhenMethod3, when the method scrolls both ways).
    void Exchange(CDataExchange* pDX, CAutoScrollOptions& options, bool bothWhenMethod3);
    // What the group's rows follow.
    struct Rules
    {
        bool withBoth = false; // the "Both" direction radio
        std::function<const CAutoScrollOptions*()> options;
        std::function<bool(int method)> topOn; // the top check's enabling, by scroll method
        std::function<bool(int method)> leftOn;
        std::function<void()> changed; // a direction clicked
        std::function<bool()> shown;
    };
    // Adds the group's controls to the page's table.
    static void AddRows(kit::Table& rows, const Rules& rules);

    EditSpinSlider Delay;
    long DelayValue = 500;
    int Top = 1;
    int Left = 1;
};

class CPageInputWindow : public CPageInput
{
public:
    // video: 1 for video profiles (no scroll group), 0 for image profiles.
    explicit CPageInputWindow(int video = 0);

    void SetOption(CInput* option) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The start checks show the stored start position while scrolling.
    void UpdateControls() override;
    CWindowOptions* Options() const;

    int VideoFlag;
    ScrollControls Scroll;
};

class CPageInputRegion : public CPageInput
{
public:
    explicit CPageInputRegion(int video = 0);

    void SetOption(CInput* option) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateControls() override;
    // "&Select": the user draws the fixed region on the screen.
    void OnSelect();
    CRegionOptions* Options() const;

    int VideoFlag;
    int UseStartPosition = 0;
    ScrollControls Scroll;
};
