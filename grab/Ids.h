#pragma once
// String ids of the capture engine.

#include "platform/base/WinTypes.h"

namespace engine_ids {

constexpr UINT IDS_INVALID_RECTANGLE = 189;          // "Invalid Rectangle"
constexpr UINT IDS_CAPTURE_WINDOW_FAILED = 194;      // "Failed to capture specified window."
constexpr UINT IDS_CAPTURE_EXTENDED_FAILED = 33495;  // "%s\nFailed to capture window...."
constexpr UINT IDS_WINDOW_NOT_FOUND = 3184; // "Cannot find window which matchs search criteria."

} // namespace engine_ids
