#pragma once
// The capture window's settings commands: the program options sheet (hotkeys, setup, skin and
// file types) and the three one-click options dialogs. The window's view asks them first for
// every command. While a sheet or dialog edits keys, the window's keys it edits are released and
// taken again afterwards as the settings then say.

#include "platform/framework/CCmdTarget.h"

#include <functional>

class CaptorHotkeys;
class CFrameWnd;

class CCaptorSettingsCommands : public CCmdTarget
{
    DECLARE_MESSAGE_MAP()

public:
    // The frame the dialogs belong to is asked at each use; `keysBack` runs after the options
    // sheet has given the window its keys again (the current profile's own key is set anew).
    CCaptorSettingsCommands(CaptorHotkeys& hotkeys, std::function<CFrameWnd*()> owner,
                            std::function<void()> keysBack);

    // The program options sheet; TRUE when it was closed with OK. A second options command while
    // it is open does nothing.
    BOOL OnOptions();
    // The one-click options dialog of the command's kind.
    BOOL OnOneClickOptions(UINT nID);

private:
    CaptorHotkeys& m_hotkeys;
    std::function<CFrameWnd*()> m_owner;
    std::function<void()> m_keysBack;
};
