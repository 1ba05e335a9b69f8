// What a window does with the messages its own procedure leaves alone.
#include "platform/window/Internal.h"
#include "platform/window/WindowTree.h"

using namespace zel::win;

namespace {

// The root of the ancestor chain, so that Alt+F4 pressed while a child has focus closes the whole
// top-level window and not just the child.
HWND TopLevelOf(HWND hwnd) { return GetAncestor(hwnd, GA_ROOT); }

// True when focus is on hwnd itself or on any of its descendants.
bool FocusWithin(HWND hwnd) {
  HWND focus = GetFocus();
  return focus != nullptr && (focus == hwnd || IsChild(hwnd, focus));
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ACTIVATE:
      // Focus moves to the window only when it is being activated (not WA_INACTIVE), is not
      // minimised, and focus is not already inside it, so a focused child keeps its focus across
      // activation.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd) && !FocusWithin(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is the context flag, which Input.cpp sets for keys pressed with Alt; an
      // F4 key message without that bit is left alone.
      if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29)))
        SendMessageW(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command code are masked off before comparing, so SC_CLOSE
      // with any of those bits set still closes.
      switch (wParam & 0xFFF0) {
        // Closing goes through WM_CLOSE, so a procedure that handles WM_CLOSE can refuse; left
        // unhandled, it reaches the WM_CLOSE case above and destroys the window.
        case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_MOUSEWHEEL:
      // An unhandled wheel message climbs one parent at a time, each parent's default handling
      // passing it on, until some window handles it or there is no parent; then the result is 0.
      if (HWND parent = GetAncestor(hwnd, GA_PARENT)) return SendMessageW(parent, message, wParam, lParam);
      return 0;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      // wParam is the size of the buffer in characters.
      return GetWindowTextW(hwnd, buffer, static_cast<int>(wParam));
    }
    case WM_SETTEXT:
      return SetWindowTextW(hwnd, reinterpret_cast<const wchar_t*>(lParam));
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc == nullptr ? 0 : proc(hwnd, message, wParam, lParam);
}
