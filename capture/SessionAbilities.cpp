/*
 * Maps an input kind to the screen ability it depends on and asks the current screen back end for
 * that ability. The answer is the ability that is missing, or nothing when the input can be taken.
 * Input kinds without a case of their own count as needing nothing.
 */
#include "capture/SessionAbilities.h"

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/InputOptions.h"
#include "outputs/CWindowOptions.h"

namespace {

std::optional<screen::Ability> Lacking(screen::Ability ability)
{
    if (screen::Current().Can(ability))
        return std::nullopt;
    return ability;
}

} // namespace

std::optional<screen::Ability> MissingForImageInput(int input, CImageCapture* profile)
{
    switch (input) {
    case ImageInput::Menu:
        return Lacking(screen::Ability::MenuWindows);
    case ImageInput::Cursor:
        return Lacking(screen::Ability::PointerImage);
    case ImageInput::Window: {
        const CWindowOptions* window = profile ? profile->GetWindowOptions() : nullptr;
        // Only a lack returns here: a scrolling window also has to pass the check of its selection
        // method below.
        if (window && window->AutoScroll.AutoScrollMethod != 0)
            if (auto missing = Lacking(screen::Ability::ScrollingCapture))
                return missing;
        // Picked on the frozen screen; every other way finds it through the X server.
        if (window && window->SelectionMethod != 0)
            return Lacking(window->SelectionMethod == 2 ? screen::Ability::WindowTree
                                                        : screen::Ability::OtherWindows);
        // Reached with selection method 0, and also without a profile or window options, so a bare
        // window input is judged by the window list alone.
        return Lacking(screen::Ability::WindowList);
    }
    case ImageInput::Object:
    case ImageInput::ExtendedWindow:
        return Lacking(screen::Ability::OtherWindows);
    case ImageInput::Region:
        if (profile && profile->GetRegionOptions()->AutoScroll.AutoScrollMethod != 0)
            return Lacking(screen::Ability::ScrollingCapture);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<screen::Ability> MissingForTextInput(int input)
{
    if (input == TextInput::Screen || input == TextInput::Object || input == TextInput::Window)
        return Lacking(screen::Ability::TextUnderCursor);
    return std::nullopt;
}
