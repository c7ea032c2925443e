/*
 * Declares three outputs that follow one pattern: a constructor that fixes the kind, a Clone that
 * keeps the settings, and Save and Load that run the same field table after the base class's own.
 */
#pragma once
// The Word, Excel and PowerPoint outputs: a capture's files into a LibreOffice Writer document,
// Calc spreadsheet or Impress presentation (outputs/OfficeOutput.h).

#include "outputs/COutput.h"

class CWordOptions : public COutput
{
public:
    CWordOptions();
    COutput* Clone() const override;
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CWordOptions>& Fields();

    // Zero or nonzero, kept as an int like the other stored flags and passed on unchanged by
    // Output.
    int m_bLinkToFile = 0;
};

class CExcelOptions : public COutput
{
public:
    CExcelOptions();
    COutput* Clone() const override;
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CExcelOptions>& Fields();

    int m_bLinkToFile = 0;
    // Not passed on as it is: Output sends 0 when it is set and -1 when it is clear.
    int m_bNew = 0;
};

class CPPTOptions : public COutput
{
public:
    CPPTOptions();
    COutput* Clone() const override;
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CPPTOptions>& Fields();

    int m_bLinkToFile = 0;
    int m_bNew = 0;
    int m_nSlideLayout = 0;
};
