#pragma once
// Ids of the capture main window's folder: commands, strings, dialogs and controls.

#include "platform/base/WinTypes.h"

namespace captor_ids {

// The class library's file commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;

// Strings.
constexpr UINT IDS_NOT_ENOUGH_MEMORY = 849;
constexpr UINT IDS_PROFILES_FOLDER = 15262; // "Profiles"
constexpr UINT AFX_IDS_SAVEFILE = 61441;     // "Save As"
constexpr UINT AFX_IDS_SAVEFILECOPY = 61444; // "Save Copy As"
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697; // "Failed to open document."

} // namespace captor_ids
