#pragma once
// The Word output: a capture's files into a LibreOffice Writer document (outputs/OfficeOutput.h).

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

    int m_bLinkToFile = 0;
};
