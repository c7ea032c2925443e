#pragma once
// The PowerPoint output: a capture's files into a LibreOffice Impress presentation
// (outputs/OfficeOutput.h).

#include "outputs/COutput.h"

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
