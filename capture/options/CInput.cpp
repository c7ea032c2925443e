/*
 * Stores an input kind under a registry key and reads it back.
 */
#include "capture/options/CInput.h"

#include "platform/registry/CBCGPRegistry.h"

namespace {

const char* const kInput = "Input";
const char* const kDesc = "Desc";

} // namespace

BOOL CInput::Save(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    // Desc receives the key's own path; Load does not read it.
    return reg.CreateKey(key) && reg.Write(kInput, m_nInputKind) && reg.Write(kDesc, key);
}

BOOL CInput::Load(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    return reg.Open(key) && reg.Read(kInput, m_nInputKind);
}

int LoadInputObject(CInput* input, const QString& key)
{
    if (input)
        input->Load(key);
    // The result is 1 even for a null input or a failed load.
    return 1;
}
