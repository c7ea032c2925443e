#include "capture/options/CAutoScrollOptions.h"

bool CAutoScrollOptions::Write(CBCGPRegistry& reg)
{
    return WriteOptionValues(reg, {{"AutoScrollMethod", &AutoScrollMethod},
                                   {"ForegroundScrollingWindow", &ForegroundScrollingWindow},
                                   {"StartingPosition", &StartingPosition},
                                   {"WindowScrollDelay", &WindowScrollDelay},
                                   {"ScrollIEDocument", &ScrollIEDocument}});
}

bool CAutoScrollOptions::Read(CBCGPRegistry& reg)
{
    return ReadOptionValues(reg, {{"AutoScrollMethod", &AutoScrollMethod},
                                  {"ForegroundScrollingWindow", &ForegroundScrollingWindow},
                                  {"StartingPosition", &StartingPosition},
                                  {"WindowScrollDelay", &WindowScrollDelay},
                                  {"ScrollIEDocument", &ScrollIEDocument}});
}

BOOL CAutoScrollOptions::Save(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    return reg.CreateKey(key) && Write(reg);
}

BOOL CAutoScrollOptions::Load(const QString& key)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, TRUE);
    return reg.Open(key) && Read(reg);
}
