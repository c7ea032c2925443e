#include "options/CInput.h"

#include "platform/registry/OptionFields.h"

const OptionFields<CInput>& CInput::Fields()
{
    using namespace optionfields;
    static const OptionFields<CInput> fields{
        Field("Input", &CInput::m_nInputKind),
        // The key path, for a reader of the settings; the kind alone is read back.
        KeyPath<CInput>("Desc"),
    };
    return fields;
}

BOOL CInput::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CInput::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

int LoadInputObject(CInput* input, const QString& key)
{
    if (input)
        input->Load(key);
    return 1;
}
