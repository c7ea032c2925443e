#pragma once
// The input pages of a capture profile. A page edits one input option object in place (bound by
// SetOption before the page's window exists; never owned). Showing a page stores its controls
// into the object and tells the sheet (message 0x628), which makes the page's input the
// profile's input; most controls do the same at every change.
//
// This file holds the base, the banner page of inputs without options and the small pages
// (object, text object, colour, menu, extended window).

#include "platform/pack/CBCGPDialog.h"

#include <QLabel>

class CInput;
class CObjectOptions;
class CObjectTextOptions;
class CColorOptions;
class CMenuOptions;
class CExtendedWindowOptions;

class CPageInput : public CBCGPPropertyPage
{
public:
    CPageInput() = default;
    CPageInput(UINT nIDTemplate, UINT nIDCaption) : CBCGPPropertyPage(nIDTemplate, nIDCaption) {}

    virtual void SetOption(CInput* option) { Option = option; }
    virtual int QueryValue() const { return 0; }
    // Enables, shows or hides controls by the option's values.
    virtual void UpdateControls() {}

    // Stores the controls into the option; when every value passed, updates the controls and
    // sends 0x628 to the sheet. The sheet's answer, or 0 when a value failed or there is no sheet.
    LRESULT UpdateAndNotify();

    BOOL OnSetActive() override;
    BOOL OnInitDialog() override;

    CInput* Option = nullptr;
};

// A static that draws its text on one line, vertically centred, 5 pixels in from each side.
class CDlgBanner : public QLabel
{
public:
    explicit CDlgBanner(QWidget* parent = nullptr);
};

// The page of an input with nothing to set: a banner saying so.
class CPageInputNoOptions : public CPageInput
{
public:
    // commandId: the input's command, whose text describes it.
    CPageInputNoOptions(UINT commandId, UINT nIDCaption);

    BOOL OnInitDialog() override;

    UINT CommandId;
    CDlgBanner* Banner = nullptr;
};

class CPageInputObject : public CPageInput
{
public:
    CPageInputObject();
    BOOL OnInitDialog() override;
    CObjectOptions* Options() const;
};

class CPageInputText : public CPageInput
{
public:
    explicit CPageInputText(int flag = 0);
    BOOL OnInitDialog() override;
    CObjectTextOptions* Options() const;
};

class CPageInputColor : public CPageInput
{
public:
    CPageInputColor();
    BOOL OnInitDialog() override;
    CColorOptions* Options() const;
};

class CPageMenu : public CPageInput
{
public:
    CPageMenu();
    BOOL OnInitDialog() override;
    CMenuOptions* Options() const;
};

class CPageExtendedWindow : public CPageInput
{
public:
    CPageExtendedWindow();
    BOOL OnInitDialog() override;
    CExtendedWindowOptions* Options() const;
};
