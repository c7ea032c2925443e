#pragma once
// The names the input hook's notices are registered under. The program registers them at start
// and the input monitor posts them; both go by these names.

namespace msgnames {
inline constexpr const char* kMouseMove = "UWM_MOUSEMOVE_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}";
inline constexpr const char* kLButtonDownAndCtrl =
    "UWM_LBUTTONDOWN_AND_CTRL_{073F4E28-D66A-4da1-9C21-AAD479F4F502}";
inline constexpr const char* kEsc = "UWM_ESC_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}";
inline constexpr const char* kLButtonDown =
    "UWM_LBUTTONDOWN_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}";
inline constexpr const char* kRButtonDown =
    "UWM_RBUTTONDOWN_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}";
inline constexpr const char* kClickPrintScreen =
    "UWM_ClickPrintScreen_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}";
} // namespace msgnames
