#pragma once
// The input option objects that have no file of their own: object, region, shape, menu, TWAIN,
// clipboard and object-text options.

#include "options/CAutoScrollOptions.h"
#include "options/CInput.h"
#include "drawing/DrawStyles.h"

#include <QString>

#include <memory>

class CCursorOptions;

class CTextObj;

// Input kind 2 of the image profile: a control or user-interface element.
class CObjectOptions : public CInput
{
public:
    CObjectOptions() : CInput(2) {}
    // The base values, then "SelectionMethod", "XPos", "YPos"; older keys without these three
    // still load and keep the defaults.
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CObjectOptions>& Fields();

    int SelectionMethod = 0; // 0 on the overlay, 1 pick a rectangle, 3 the object at the point
    int XPos = 0;
    int YPos = 0;
};

// Input kind 3 of the image profile: a rectangle.
class CRegionOptions : public CInput
{
public:
    CRegionOptions() : CInput(3) {}
    // The auto-scroll values, "SelectionMethod", "Extended Window Height", "Extended Window
    // Width", "StartX", "StartY", "UseStartPosition", "ShowCursor" (kept at its default where a
    // stored profile has none); no base values.
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    // Fields().Copy copies everything but the kind, which the profile copy leaves alone.
    static const OptionFields<CRegionOptions>& Fields();

    int SelectionMethod = 0;
    CAutoScrollOptions AutoScroll;
    int Height = 240;
    int StartX = 0;
    int StartY = 0;
    BYTE UseStartPosition = 0;
    int Width = 320;
    // Whether a region's picture shows the pointer (as the profile's cursor options draw it).
    int ShowCursor = 0;
    // The profile's cursor options as a region's picture takes them: none unless ShowCursor.
    const CCursorOptions& PointerFor(const CCursorOptions& profile) const;
};

// Input kind 4 of the image profile: a shape drawn on the overlay.
class CShapeOptions : public CInput
{
public:
    CShapeOptions();
    // The selection style's own values, then "ShapeType"; no base values.
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CShapeOptions>& Fields();

    ObjSelectStyle SelectStyle;
    int ShapeType = 1; // 1 freehand, 2 ellipse, 3 circle, 4 polygon, other a special shape
};

// Input kind 7 of the image profile: the open menus.
class CMenuOptions : public CInput
{
public:
    CMenuOptions() : CInput(7) {}
    // The base values, then "Cascaded Menu".
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CMenuOptions>& Fields();

    int CascadedMenu = 1;
    int SecondFlag = 0; // has no reader and is not stored
};

// Input kind 11 of the image profile: a scanner or camera. Only the base values are stored.
class CTWAINOptions : public CInput
{
public:
    CTWAINOptions() : CInput(11) {}

    QString SourceName;
    int UseNamedSource = 0;
};

// Input kind 12 of the image profile: the clipboard, with the text object that draws clipboard
// text into an image.
class CClipboardOptions : public CInput
{
public:
    CClipboardOptions();
    CClipboardOptions(const CClipboardOptions& other);
    CClipboardOptions& operator=(const CClipboardOptions& other);
    ~CClipboardOptions() override;

    // The base values, then the text object under key + "\TextObj"; false without a text object.
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CClipboardOptions>& Fields();

    std::unique_ptr<CTextObj> TextObj;
};

// Input kind 3 of the text profile: which parts of an accessible element's text are taken.
class CObjectTextOptions : public CInput
{
public:
    CObjectTextOptions() : CInput(3) {}
    // The base values, then the eight settings under their field names; older keys without them
    // still load and keep the defaults.
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;
    static const OptionFields<CObjectTextOptions>& Fields();

    int SelectionMethod = 0;
    int ShowName = 1;
    int ShowDescription = 1;
    int ShowValue = 1;
    int ShowLabels = 1;
    int WholeTree = 0;
    int XPos = 0;
    int YPos = 0;
};
