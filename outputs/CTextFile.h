#pragma once
// The text-file output: writes the captured text (or the result's text files) to a file named by
// its template, replacing it or appending to it.

#include "options/CNameTemplate.h"
#include "outputs/COutput.h"

class CTextFile : public COutput
{
public:
    CTextFile();
    CTextFile(const CTextFile& other);
    CTextFile& operator=(const CTextFile& other);

    COutput* Clone() const override;
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CTextFile>& Fields();
    CNameTemplate* GetNameTemplate() override { return &m_NameTemplate; }

    // The text save prompt; true when confirmed.
    int PromptFileName(QString& path);

    int m_bAppendToFile = 0;
    CNameTemplate m_NameTemplate;
};
