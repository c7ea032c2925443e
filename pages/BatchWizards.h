#pragma once
// The batch wizards. Batch processing: the files, the effects, the output folder with its file
// type, colour depth and naming, and a summary. Batch output: the files, the outputs and a
// summary. The wizards only gather; the application runs the batch after Finish from what the
// pages hold. Only the output folder outlives a wizard (remembered as the "Batch Processing"
// data folder).

#include "controls/CPageSkin.h"
#include "filters/CFilters.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"
#include "platform/pack/CBCGPPropertySheet.h"

#include <QStringList>

class CFileTypeListCtrl;
class QStringListModel;

// Step 1: the files, in list order (duplicates allowed). A caller may fill Files first.
class CPageBatchProcessingInput : public CPropertyPage
{
public:
    explicit CPageBatchProcessingInput(UINT nIDCaption);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // The list must hold a file, else the page says so and stays.
    BOOL OnKillActive() override;
    // Asks for image files and appends them.
    void OnAddFiles();
    // Removes the selected lines.
    void OnRemove();

    QStringList Files;

private:
    QStringListModel* m_pModel = nullptr;
};

// Step 2 of either batch wizard (and steps 2 to 4 of the add-profile wizard): a button that edits
// a list and names what the list holds.
class CPageBatchListButton : public CPageSkin
{
public:
    CPageBatchListButton(UINT nIDTemplate, UINT nIDCaption, UINT nIDTitle, UINT nIDSubTitle);
    BOOL OnInitDialog() override;
    QString GetButtonCaption() const;
    // The button names what the list holds now.
    void RefreshCaption();

protected:
    // The list's editor: true when it ran.
    virtual bool EditList() = 0;
    // What the page's button is for.
    virtual QString Explanation() const;
    virtual QString ListCaption() const = 0;

private:
    void OnEditList();
};

class CPageBatchProcessingEffect : public CPageBatchListButton
{
public:
    explicit CPageBatchProcessingEffect(UINT nIDCaption);
    CImageFilters Filters;

protected:
    bool EditList() override;
    QString ListCaption() const override;
};

class CPageBatchOutput : public CPageBatchListButton
{
public:
    explicit CPageBatchOutput(UINT nIDCaption);
    CImageOutputs Outputs;

protected:
    bool EditList() override;
    QString ListCaption() const override;
};

// Step 3 of batch processing: the output folder, the file type and depth, and how results are
// named (after their source, or by the automatic name's components).
class CPageOutputFolderAndFile : public CPropertyPage
{
public:
    explicit CPageOutputFolderAndFile(UINT nIDCaption);
    BOOL OnInitDialog() override;
    // A folder that cannot be made or written is said and keeps the page.
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void RefreshControls();
    void OnReset();
    void OnGo();
    // The folder; "ext: depth"; the naming.
    QStringList GetSummaryTexts() const;
    bool UsesAutomaticNames() const { return ImageFile.m_NameTemplate.FileNamingMethod == 2; }

    CImageFile ImageFile;
    QString Folder;
    UINT FolderStringId;
    CFileTypeListCtrl* TypeList = nullptr;
    int Initialized = 0;

private:
    void OnOptionChanged();
    // The depth buttons the type allows, its deepest ticked.
    void EnableColorDepths(int type);
    QString SelectedExtension() const;
};

// The last step: what the batch will do, and what follows it.
class CPageBatchProcessingSummary : public CPropertyPage
{
public:
    explicit CPageBatchProcessingSummary(UINT nIDCaption);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    QString GetSummary() const;

    int ShowOutputFolder = 1;
    int ContinueToBatchOutput = 0;
};

// What the button of an input (3688), effects (3691) or outputs (3689) page is for; what names
// the things the effects and outputs work on.
QString ListExplanation(UINT nIDTemplate, const QString& what);
// A string of the table with its "%s" filled in order; its line breaks become this platform's.
QString FillString(UINT id, const QStringList& texts);
// A Wizard97 sheet with the header band showing the wizard picture.
void PrepareWizard(CBCGPPropertySheet& sheet);

class CBatchProcessingWiz97 : public CBCGPPropertySheet
{
public:
    CBatchProcessingWiz97();
    CPageBatchProcessingInput InputPage;
    CPageBatchProcessingEffect EffectPage;
    CPageOutputFolderAndFile FolderPage;
    CPageBatchProcessingSummary SummaryPage;
};

class CBatchOutputWiz97 : public CBCGPPropertySheet
{
public:
    CBatchOutputWiz97();
    CPageBatchProcessingInput InputPage;
    CPageBatchOutput OutputPage;
    CPageBatchProcessingSummary SummaryPage;
};
