/*
 * Hands a capture's files to the Writer, Calc or Impress side of RunOfficeOutputOn, with the
 * options of the chosen output. The three classes differ only in their stored fields and in the
 * arguments they pass. Each saves and loads the base class's kind before its own fields, and stops
 * if that first step fails.
 */
#include "outputs/COfficeOptions.h"

#include "options/CaptureResult.h"
#include "outputs/Ids.h"
#include "outputs/OfficeOutput.h"
#include "platform/registry/OptionFields.h"

namespace {
const char* const kLinkToFile = "LinkToFile";
const char* const kNew = "New";
const char* const kSlideLayout = "SlideLayout";
} // namespace

CWordOptions::CWordOptions() : COutput(OutputKind::Word) {}

COutput* CWordOptions::Clone() const
{
    // Clone is overridden in each class because the base version would make a plain COutput that
    // has the kind but none of these options.
    return new CWordOptions(*this);
}

const OptionFields<CWordOptions>& CWordOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CWordOptions> fields{
        Field("LinkToFile", &CWordOptions::m_bLinkToFile),
    };
    return fields;
}

int CWordOptions::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CWordOptions::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}

int CWordOptions::Output(const CaptureResult& result)
{
    // A result without files counts as not delivered here, unlike in the mail output, which
    // returns 1 for it.
    if (result.Files.isEmpty())
        return 0;
    // The 0 is the value that the Excel and PowerPoint outputs pass when m_bNew is set; Word has
    // no such option, so it is fixed.
    return RunOfficeOutputOn(OfficeApplication::Word, result, 0, m_bLinkToFile);
}

CExcelOptions::CExcelOptions() : COutput(OutputKind::Excel) {}

COutput* CExcelOptions::Clone() const
{
    return new CExcelOptions(*this);
}

const OptionFields<CExcelOptions>& CExcelOptions::Fields()
{
    using namespace optionfields;
    // Both names are storage keys shared by Save and Load; a renamed key no longer finds its saved
    // value.
    static const OptionFields<CExcelOptions> fields{
        Field("LinkToFile", &CExcelOptions::m_bLinkToFile),
        Field("New", &CExcelOptions::m_bNew),
    };
    return fields;
}

int CExcelOptions::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CExcelOptions::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}

int CExcelOptions::Output(const CaptureResult& result)
{
    // m_bNew is turned into the target argument: set gives 0, clear gives -1.
    return RunOfficeOutputOn(OfficeApplication::Excel, result, m_bNew ? 0 : -1, m_bLinkToFile);
}

CPPTOptions::CPPTOptions() : COutput(OutputKind::PowerPoint) {}

COutput* CPPTOptions::Clone() const
{
    return new CPPTOptions(*this);
}

int CPPTOptions::Output(const CaptureResult& result)
{
    // The same mapping as for Excel: m_bNew set gives 0, clear gives -1.
    return RunOfficeOutputOn(OfficeApplication::PowerPoint, result, m_bNew ? 0 : -1,
                           m_bLinkToFile);
}

const OptionFields<CPPTOptions>& CPPTOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CPPTOptions> fields{
        Field("LinkToFile", &CPPTOptions::m_bLinkToFile),
        Field("New", &CPPTOptions::m_bNew),
        Field("SlideLayout", &CPPTOptions::m_nSlideLayout),
    };
    return fields;
}

int CPPTOptions::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CPPTOptions::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}
