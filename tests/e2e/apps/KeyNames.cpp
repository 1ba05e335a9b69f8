/*
 * Turns input messages into the short lines that the end-to-end tests read. Modifiers are spelled
 * Ctrl+, Alt+ and Shift+ in a fixed order. Keys are named from a small table, or as function keys,
 * letters and digits, or by VK number. Characters appear quoted, as code points, or both, and
 * anything unknown is shown by its message number in hex.
 */
#include "KeyNames.h"

#include <cstdio>

namespace zeltest {
namespace {

std::wstring Modifiers(UINT m) {
  std::wstring s;
  // The fixed order holds whatever order the keys were pressed in; for example, Shift and Ctrl
  // give "Ctrl+Shift+".
  if (m & zel::kModCtrl) s += L"Ctrl+";
  if (m & zel::kModAlt) s += L"Alt+";
  if (m & zel::kModShift) s += L"Shift+";
  return s;
}

std::wstring Hex(UINT v) {
  wchar_t buffer[16];
  // At least four hex digits are written: 0x41 becomes U+0041, and 0x4E2D stays U+4E2D.
  std::swprintf(buffer, 16, L"U+%04X", v);
  return buffer;
}

}  // namespace

UINT CurrentModifiers() {
  UINT m = 0;
  // Only the high bit counts, which means the key is down now; the low toggle bit is ignored.
  if (GetKeyState(VK_SHIFT) & 0x8000) m |= zel::kModShift;
  if (GetKeyState(VK_CONTROL) & 0x8000) m |= zel::kModCtrl;
  if (GetKeyState(VK_MENU) & 0x8000) m |= zel::kModAlt;
  return m;
}

std::wstring KeyName(UINT vk) {
  switch (vk) {
    case VK_BACK: return L"Back";
    case VK_TAB: return L"Tab";
    case VK_RETURN: return L"Enter";
    case VK_ESCAPE: return L"Esc";
    case VK_SPACE: return L"Space";
    case VK_PRIOR: return L"PgUp";
    case VK_NEXT: return L"PgDn";
    case VK_END: return L"End";
    case VK_HOME: return L"Home";
    case VK_LEFT: return L"Left";
    case VK_UP: return L"Up";
    case VK_RIGHT: return L"Right";
    case VK_DOWN: return L"Down";
    case VK_INSERT: return L"Ins";
    case VK_DELETE: return L"Del";
    default: break;
  }
  // VK_F1 to VK_F12 are consecutive, so VK_F5 gives F5; F13 and above fall through to the VK
  // number.
  if (vk >= VK_F1 && vk <= VK_F12) return L"F" + std::to_wstring(vk - VK_F1 + 1);
  // Letter and digit virtual keys equal their upper-case ASCII codes, so they are shown as the
  // character.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::wstring(1, static_cast<wchar_t>(vk));
  // Any other key is shown by its decimal code; for example, VK_SHIFT is VK16.
  return L"VK" + std::to_wstring(vk);
}

std::wstring DescribeKeyMessage(UINT message, UINT wParam, UINT modifiers) {
  switch (message) {
    case WM_KEYDOWN: return L"KEYDOWN " + Modifiers(modifiers) + KeyName(wParam);
    case WM_SYSKEYDOWN: return L"SYSKEYDOWN " + Modifiers(modifiers) + KeyName(wParam);
    case WM_CHAR:
    case WM_SYSCHAR: {
      const std::wstring kind = message == WM_CHAR ? L"CHAR " : L"SYSCHAR ";
      // Printable ASCII except space is quoted; space and control characters (below 0x21, or 0x7F)
      // show only as a code point.
      if (wParam >= 0x21 && wParam < 0x7F) return kind + L"'" + std::wstring(1, static_cast<wchar_t>(wParam)) + L"'";
      // From 0x80 up, both the code point and the character itself are shown, so wide characters
      // can be checked on screen.
      if (wParam >= 0x80) return kind + Hex(wParam) + L" " + std::wstring(1, static_cast<wchar_t>(wParam));
      return kind + Hex(wParam);
    }
    default: return L"MSG " + Hex(message);
  }
}

std::wstring DescribeMouseMessage(UINT message, WPARAM wParam, POINT p) {
  const std::wstring at = std::to_wstring(p.x) + L"," + std::to_wstring(p.y);
  switch (message) {
    case WM_LBUTTONDOWN: return L"LDOWN " + at;
    case WM_LBUTTONUP: return L"LUP " + at;
    case WM_LBUTTONDBLCLK: return L"LDBL " + at;
    case WM_RBUTTONDOWN: return L"RDOWN " + at;
    case WM_RBUTTONUP: return L"RUP " + at;
    // Only the sign of the wheel delta is kept, so any upward amount reads +1.
    case WM_MOUSEWHEEL: return std::wstring(L"WHEEL ") + (GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? L"+1 " : L"-1 ") + at;
    default: return L"MOUSE " + Hex(message);
  }
}

}  // namespace zeltest
