#pragma once
// One row per image effect, said once: its id, the caption of its page, the group the effect
// sheet and the editor's effect pane list it under, the page its options show on, the processor
// it starts as (what the effect factory makes) and the parameters its page shows, each with the
// value it travels in, its range and how it is read from a processor; with, for the effects of
// the common page, how the page's values become a new processor. The catalogue, the groups, the
// common effect page and the option pages of their own all read these rows; the processors store
// their values through their own field tables (imaging/ProcessorFields.h).
//
// A new effect is a row here (in id order; a group of its own comes after the others) and its
// processor.

#include "imaging/FCInterface_PixelProcess.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

using EffectProcessor = std::unique_ptr<FCSinglePixelProcessBase>;
// A page's values in the order of the row's parameters (the kernel takes 27 in a row).
using EffectValues = std::vector<int>;

enum class EffectParamKind
{
    Number,   // a value group: edit, spin and slider over low..high
    Choice,   // radio buttons, one per item; the value is the index of the checked one
    Check,    // a check box: 0 or 1
    List,     // a drop-down list; the value is the index of the chosen item
    Colour,   // a colour button; the value is the colour, blue in the low byte
    Spectrum, // a colour picked from a spectrum or a colour button; the value as for Colour
    Kernel,   // 25 cells of a 5 x 5 kernel row by row, then scale and offset: 27 values
    Reset,    // a button that sets every value of the page back to 0; no value of its own
};

struct EffectParam
{
    EffectParamKind kind = EffectParamKind::Number;
    const char* label = "";       // its caption on the page ("" for a lone value group)
    const char* stored = nullptr; // the stored value it comes from; null when none is it alone
    int low = 0, high = 0;        // a Number's range
    std::vector<const char*> items; // a Choice's or a List's texts
    // Writes the value(s) from a processor; false when the processor is not of the effect's class.
    std::function<bool(const FCSinglePixelProcessBase&, int* values)> get;

    // How many values it takes.
    int Size() const;
};

// The page an effect's options show on: one of its own, or (Common) the common page with the
// row's parameters, which says the effect has no options when the row builds no processor.
enum class EffectPage
{
    Common,
    AddText,        // text, font and opacity of the text it writes
    FillPattern,    // the watermark's picture and opacity
    FillGrid,       // the grid's colours, size and opacity
    MotionBlur,     // the direction and width of the blur
    Perspective,    // horizontal and vertical offsets, negative ones too
    Skew,           // the same without negative offsets
    AddShadow,      // the shadow's colour, offsets, smoothness and darkness
    MagicFrame,     // the frame's picture and opacity
    Frame3D,        // the frame's picture and opacity
    GradientFrame,  // the border's colours, width, shadow and opacity
    EdgeEffect,     // the edge's shape, width and colour
    ImageSize,      // the new size
};

struct EffectDescriptor
{
    int id = 0;
    const char* caption = ""; // the caption of its page
    const char* group = "";   // the group it is listed under
    EffectPage page = EffectPage::Common;
    std::function<EffectProcessor()> make; // the effect's starting processor
    std::vector<EffectParam> params;
    // A processor from the page's values; null for an effect with a page of its own or none.
    std::function<EffectProcessor(const EffectValues&)> build;

    // Whether the common page shows the effect's parameters.
    bool OnCommonPage() const { return page == EffectPage::Common && bool(build); }
    // The values a processor holds (the parameters' order); empty when it is of another class.
    EffectValues ValuesOf(const FCSinglePixelProcessBase& processor) const;
    // The values of the effect's starting processor.
    EffectValues Defaults() const;
};

// Every effect, in id order (effectid::First..effectid::Last, then any a test adds). A row, once
// there, stays at its place.
const std::deque<EffectDescriptor>& EffectDescriptors();
// The row of an effect id; null for any other id.
const EffectDescriptor* FindEffect(int id);
// The place of an effect id's row (its page in the effect sheet); -1 for any other id.
int EffectIndex(int id);

// The groups the effects are listed under, in the order of their first effect, each with its
// effects in row order.
struct EffectGroup
{
    const char* name = "";
    std::vector<int> ids;
};
std::vector<EffectGroup> EffectGroups();
