#pragma once
// The Excel output: a capture's files into a LibreOffice Calc spreadsheet (outputs/OfficeOutput.h).

#include "outputs/COutput.h"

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
    int m_bNew = 0;
};
