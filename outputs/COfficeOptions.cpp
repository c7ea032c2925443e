#include "outputs/COfficeOptions.h"

#include "settings/OptionValues.h"
#include "outputs/Ids.h"

namespace {
const char* const kLinkToFile = "LinkToFile";
const char* const kNew = "New";
const char* const kSlideLayout = "SlideLayout";
} // namespace

CWordOptions::CWordOptions() : COutput(OutputKind::Word) {}

COutput* CWordOptions::Clone() const
{
    return new CWordOptions(*this);
}

int CWordOptions::Save(const QString& key)
{
    return COutput::Save(key) && SaveOptionValues(key, {{kLinkToFile, &m_bLinkToFile}});
}

int CWordOptions::Load(const QString& key)
{
    return COutput::Load(key) && LoadOptionValues(key, {{kLinkToFile, &m_bLinkToFile}});
}

CExcelOptions::CExcelOptions() : COutput(OutputKind::Excel) {}

COutput* CExcelOptions::Clone() const
{
    return new CExcelOptions(*this);
}

int CExcelOptions::Save(const QString& key)
{
    return COutput::Save(key) &&
           SaveOptionValues(key, {{kLinkToFile, &m_bLinkToFile}, {kNew, &m_bNew}});
}

int CExcelOptions::Load(const QString& key)
{
    return COutput::Load(key) &&
           LoadOptionValues(key, {{kLinkToFile, &m_bLinkToFile}, {kNew, &m_bNew}});
}

CPPTOptions::CPPTOptions() : COutput(OutputKind::PowerPoint) {}

COutput* CPPTOptions::Clone() const
{
    return new CPPTOptions(*this);
}

int CPPTOptions::Save(const QString& key)
{
    return COutput::Save(key) && SaveOptionValues(key, {{kLinkToFile, &m_bLinkToFile},
                                                        {kNew, &m_bNew},
                                                        {kSlideLayout, &m_nSlideLayout}});
}

int CPPTOptions::Load(const QString& key)
{
    return COutput::Load(key) && LoadOptionValues(key, {{kLinkToFile, &m_bLinkToFile},
                                                        {kNew, &m_bNew},
                                                        {kSlideLayout, &m_nSlideLayout}});
}
