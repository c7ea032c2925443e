#pragma once
// The add-profile wizard builds a new capture profile in seven steps: the mode, the input, the
// effects, the outputs, the options, the hotkey, and a last step that ends with Finish, Capture
// or Save Profile. Every page works on the sheet's one profile, WizardCapture, reached through
// the sheet at each use: a mode change replaces the object, so no page keeps a pointer to it.
// The wizard writes nothing; the caller takes the profile after Finish, Capture or Save Profile.

#include "pages/BatchWizards.h"

#include <memory>
#include <optional>

class CCapture;
class CAddProfileWiz97;

// Ticked option buttons drawn pressed, on the capture window's form and in the wizard.
inline constexpr char kTickedOptionStyle[] =
    "QToolButton:checked { background: #7b9ccf; border: 1px solid #3d5f96; border-radius: 3px; }";

// A new profile of the mode (1 image, 2 text, 3 video; others give an image profile) with its
// class's defaults.
std::unique_ptr<CCapture> NewProfileOfMode(int mode);
// A new profile of the mode holding the common part of the current one (description, hotkey,
// input converted to the mode, preview, multiple areas, cursor, start and stop options); its
// inputs, effects and outputs are the new class's defaults.
std::unique_ptr<CCapture> ProfileInMode(const CCapture& current, int mode);

// "Comment" on the description: the text typed when OK was chosen, its line breaks in the
// description's form. The wizard's prompt takes several lines; the capture window's takes one.
std::optional<QString> AskComment(const QString& description, bool severalLines);

// Steps 1 to 6: a skinned page of the wizard.
class CAddCapturePage : public CPageSkin
{
public:
    CAddCapturePage(UINT nIDTemplate, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle);

protected:
    CAddProfileWiz97* Wizard() const;
    // The wizard's profile; null before step 1 made it.
    CCapture* Profile() const;
};

// Step 1: Image, Text or Video. The page starts the wizard with an image profile.
class AddCapturePage1 : public CAddCapturePage
{
public:
    AddCapturePage1();
    BOOL OnInitDialog() override;
    void OnImageMode() { SetMode(1); }
    void OnTextMode() { SetMode(2); }
    void OnVideoMode() { SetMode(3); }
    // A first profile of the mode, or the profile in another mode keeping its common part; the
    // mode it already has changes nothing.
    void SetMode(int mode);
};

// Steps 2 to 4: the input (3688), the effects (3691) or the outputs (3689) of the profile, by the
// page's template; the button names what the profile holds each time the page shows.
class AddCapturePageProfile : public CPageBatchListButton
{
public:
    AddCapturePageProfile(UINT nIDTemplate, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle);
    BOOL OnSetActive() override;

protected:
    bool EditList() override;
    QString ListCaption() const override;
    QString Explanation() const override;

private:
    CCapture* Profile() const;
};

// Step 5: preview, start and stop options, cursor, comment, multiple areas and background; the
// buttons shown are the mode's.
class AddCapturePage4 : public CAddCapturePage
{
public:
    AddCapturePage4();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnPreview();
    void OnMultipleAreas();
    void OnStartOptions();
    void OnStopOptions();
    void OnConfigure();
    // A text replaces the description; an empty one keeps it.
    void OnComment();
    void OnBackgroundOptions();

private:
    int Mode() const;
    bool Ticked(UINT id) const;
    void Tick(UINT id, bool ticked);
    // The check marks and the comment's tooltip show what the profile holds.
    void ShowProfile();
};

// Step 6: the hotkey. The field leaves the wizard's own keys (its buttons' Alt keys) to the
// buttons.
class AddCapturePage6 : public CAddCapturePage
{
public:
    AddCapturePage6();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // An empty field leaves the profile without a hotkey.
    BOOL OnKillActive() override;
};

// Step 7: what will be saved, then Finish, or Capture or Save Profile, which end the wizard with
// their own ids.
class AddCapturePage7 : public CPageSkin
{
public:
    AddCapturePage7();
    BOOL OnInitDialog() override;
    // Shows the summary of the profile as the steps before left it.
    BOOL OnSetActive() override;
    // A line each for the profile's name, mode, input, effects, outputs and hotkey (and its
    // comment, when it has one).
    QString GetSummary() const;
    void OnCapture();
    void OnSaveProfile();
};

class CAddProfileWiz97 : public CBCGPPropertySheet
{
public:
    // DoModal answers ID_WIZFINISH, ID_CAPTURE (5315), ID_SAVE_PROFILE (5413) or IDCANCEL.
    explicit CAddProfileWiz97(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CAddProfileWiz97() override;

    // The profile being built; a mode change replaces it.
    std::unique_ptr<CCapture> WizardCapture;

    AddCapturePage1 ModePage;
    AddCapturePageProfile InputPage;
    AddCapturePageProfile EffectPage;
    AddCapturePageProfile OutputPage;
    AddCapturePage4 OptionsPage;
    AddCapturePage6 HotkeyPage;
    AddCapturePage7 FinishPage;
};
