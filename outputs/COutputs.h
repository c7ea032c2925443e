#pragma once
// The output list of a profile: the Result list (the chosen outputs, run in order on every
// capture; key "\Result") and the Default list (one output of every kind the mode offers, in a
// fixed order, holding the settings last edited; key "\Default"). The list owns both.

#include "outputs/COutput.h"

#include <memory>
#include <vector>

class CFTPOptions;
class CHTTPOptions;
class CMailOptions;
class CExternalToolOptions;
class CWindowOptions;

using COutputList = std::vector<std::unique_ptr<COutput>>;

class COutputs
{
public:
    explicit COutputs(int mode);
    COutputs(const COutputs&) = delete;
    virtual ~COutputs();

    virtual int Save(const QString& key);
    virtual int Load(const QString& key);
    // "Mode", which must be the list's own, then the result and the default list.
    static const OptionFields<COutputs>& Fields();
    // Appends the kind's short name and ";" to shortNames and puts its description text into
    // descriptions; a kind without a description changes neither.
    virtual void Describe(int kind, QString& shortNames, QString& descriptions) const;
    virtual int MapCommandToOutputKind(UINT commandId) const;
    virtual void ToggleOutputCommand(UINT commandId);
    virtual void GetOutputCommand(UINT& commandId) const;

    COutputs& operator=(const COutputs& other);
    static void CopyList(COutputList& list, const COutputList& other);

    void AddResult(COutput* output);
    void RemoveResult(int index);
    void SwapResults(int first, int second);
    void ClearResults();
    void GetSummary(QString& shortNames, QString& descriptions) const;
    int Run(const CaptureResult& result) const;

    CFTPOptions* GetFTPOptions() const;
    CHTTPOptions* GetHTTPOptions() const;
    CMailOptions* GetMailOptions() const;
    CExternalToolOptions* GetExternalToolOptions() const;
    COutput* GetFileOutput() const;
    CWindowOptions* GetWindowOptions() const;
    COutput* GetWordOutput() const;
    COutput* GetPPTOutput() const;

    int m_nMode;
    int m_nSelectionMask = 2;
    int m_bMultipleSelection = 1;
    // Declared in this order so that the Default entries go first when the list is destroyed.
    COutputList m_Result;
    COutputList m_Default;

protected:
    // The description texts that Describe shares between the image and the text list.
    bool DescribeCommon(int kind, QString& shortName, QString& arranged) const;
};

class CImageOutputs : public COutputs
{
public:
    CImageOutputs();
    CImageOutputs& operator=(const CImageOutputs& other)
    {
        COutputs::operator=(other);
        return *this;
    }

    int Save(const QString& key) override;
    int Load(const QString& key) override;
    void Describe(int kind, QString& shortNames, QString& descriptions) const override;
    int MapCommandToOutputKind(UINT commandId) const override;
    void GetOutputCommand(UINT& commandId) const override;

    COutput* GetNoteOutput() const;
};

class CTextOutputs : public COutputs
{
public:
    CTextOutputs();
    CTextOutputs& operator=(const CTextOutputs& other)
    {
        COutputs::operator=(other);
        return *this;
    }

    void Describe(int kind, QString& shortNames, QString& descriptions) const override;
    int MapCommandToOutputKind(UINT commandId) const override;
};
