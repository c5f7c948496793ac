// A window procedure that hands each message to the object that owns the window (kept in its
// GWLP_USERDATA); before the owner is set, and after it is gone, the default procedure answers.
#pragma once

#include <windows.h>

namespace station::win32 {

template <typename Owner>
LRESULT CALLBACK ForwardToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return owner->Handle(message, wParam, lParam);
}

}  // namespace station::win32
