#pragma once
// The pages of the file outputs (image, text and video file): the folder, the naming method and,
// for pictures, the file type and colour depth, for texts the format and appending.

#include "pages/CPageOutput.h"
#include "platform/framework/DialogKit.h"

#include <span>

class CFileTypeListCtrl;
class CImageFile;
class CNameTemplate;
class CTextFile;

// A colour-depth radio button: its id, its depth and the type table's bit for that depth.
struct DepthRadio
{
    int id;
    int depth;
    int mask;
};
// All the buttons (deepest first) disabled and cleared, then those of the type's depths enabled
// and the deepest of them ticked.
void EnableColorDepthButtons(CWnd* page, std::span<const DepthRadio> buttons, int type);
// Ticks or unticks one radio button, even in its exclusive group.
void TickRadio(CWnd* page, int id, bool tick);

// The naming text of a template: "Prompt for File Name", "Fixed File Name : name", "Automatic
// File Name", or empty for any other method.
QString NamingMethodText(const CNameTemplate& nameTemplate);

// The folder, "&Default", "&Browse", "&Option..." and naming part the three pages share.
class CPageOutputFileBase : public CPageOutput
{
public:
    using CPageOutput::CPageOutput;

    void OnDefaultFolder();
    void OnBrowseFolder();
    // "&Option...": the name template edited in the caption dialog, copied back on OK.
    void OnOptions();

protected:
    // Whether OK in the name-template dialog applies the page (the image file page does).
    virtual bool AppliesNameTemplate() const { return false; }
    // The template the page edits; null without an output.
    virtual CNameTemplate* Template() const;
    // The folder group with its buttons, and the file group's naming edit, as table rows.
    void AddFolderRows(kit::Table& rows);
    // An empty folder becomes the documents capture folder.
    void FillEmptyFolder();
    // Folder (both ways) and naming text (loading only).
    void ExchangeFolderAndNaming(CDataExchange* pDX);
};

class CPageImageFile : public CPageOutputFileBase
{
public:
    CPageImageFile();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // All four depth buttons disabled and cleared, then those of the type's depths enabled and
    // the deepest of them ticked.
    void EnableColorDepths(int type);
    CImageFile* Options() const;

    int Initialized = 0;
    CFileTypeListCtrl* TypeList = nullptr;

protected:
    bool AppliesNameTemplate() const override { return true; }

private:
    QString SelectedExtension() const;
};

class CPageTextFile : public CPageOutputFileBase
{
public:
    CPageTextFile();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CTextFile* Options() const;

    int Initialized = 0;
};

class CPageOutputVideoFile : public CPageOutputFileBase
{
public:
    CPageOutputVideoFile();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
