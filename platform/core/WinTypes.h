// The plain value types of the window and message services: integer widths, window handles,
// points, rectangles and the message record.
#pragma once

#include <cstdint>

// POINT (TPoint: X, Y) and RECT (TRect: Left, Top, Right, Bottom) are the drawing layer's plain
// value types; the header holds no GUI library, so the window services share them.
#include "platform/core/GdiTypes.h"

namespace platform {

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window handle is an opaque value issued by the window table; it is never dereferenced.
// 0 (nullptr) means "no window" or, in the message filters, "any window".
struct HWND__;
using HWND = HWND__*;

// One queued message: the target window, the code, both parameters, the tick count at which
// it was posted and the cursor position (screen coordinates) at that time.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
};

constexpr WORD LOWORD(std::uintptr_t Value) { return static_cast<WORD>(Value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t Value) { return static_cast<WORD>((Value >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD Low, WORD High) {
    return static_cast<LPARAM>(static_cast<DWORD>(Low) | (static_cast<DWORD>(High) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD Low, WORD High) {
    return static_cast<WPARAM>(static_cast<DWORD>(Low) | (static_cast<DWORD>(High) << 16));
}
// Signed coordinates packed into a mouse message's long parameter.
constexpr int GET_X_LPARAM(LPARAM Value) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(Value))); }
constexpr int GET_Y_LPARAM(LPARAM Value) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(Value))); }
// The signed wheel distance in the high word of a WM_MOUSEWHEEL word parameter.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM Value) { return static_cast<SHORT>(HIWORD(Value)); }

}  // namespace platform
