#pragma once
// Ids shared between folders: string ids and private window messages.

#include "platform/base/WinTypes.h"

namespace ids {

constexpr UINT IDS_REGISTRY_KEY = 191;  // "Quorvex 9"
constexpr UINT AFX_IDS_APP_TITLE = 57344; // "Quorvex"

} // namespace ids
