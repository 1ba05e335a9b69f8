#pragma once
// The window framework: CWindow (a handle with methods), window traits, and CWindowImpl, a C++
// class behind a window whose messages are listed in a table: message -> member handler.
//
//   class CMyWnd : public CWindowImpl<CMyWnd, CWindow, CWinTraits<WS_POPUP, 0>> {
//    public:
//     static zel::WndClassInfo GetWndClassInfo() { return {L"MyClass", CS_DBLCLKS}; }
//     static zel::MessageMap<CMyWnd> GetMessageMap() {
//       static constexpr zel::MessageMapEntry<CMyWnd> map[] = {
//           zel::OnMessage(WM_CREATE, &CMyWnd::OnCreate),
//           zel::OnCommand(IDOK, &CMyWnd::OnOk),
//       };
//       return map;
//     }
//     LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& handled);
//     LRESULT OnOk(WORD code, WORD id, HWND control, BOOL& handled);
//   };
//
// A handler is called with `handled` set to TRUE; it clears it to let later entries and then
// DefWindowProc see the message. Messages no entry handles go to DefWindowProc.
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/window/WinWindows.h"

namespace zel {

struct WndClassInfo {
  const wchar_t* name = nullptr;  // null: a name made from the C++ type
  UINT style = CS_DBLCLKS;
};

template <class T>
struct MessageMapEntry {
  UINT first = 0;  // message range, or control id range of a command entry
  UINT last = 0;
  LRESULT (T::*onMessage)(UINT, WPARAM, LPARAM, BOOL&) = nullptr;
  LRESULT (T::*onCommand)(WORD code, WORD id, HWND control, BOOL&) = nullptr;  // WM_COMMAND only
};
template <class T>
using MessageMap = std::span<const MessageMapEntry<T>>;

template <class T>
constexpr MessageMapEntry<T> OnMessage(UINT message, LRESULT (T::*handler)(UINT, WPARAM, LPARAM, BOOL&)) {
  return {message, message, handler, nullptr};
}
template <class T>
constexpr MessageMapEntry<T> OnMessageRange(UINT first, UINT last,
                                            LRESULT (T::*handler)(UINT, WPARAM, LPARAM, BOOL&)) {
  return {first, last, handler, nullptr};
}
// WM_COMMAND whose control id (low word of wParam) is `id`, any notification code.
template <class T>
constexpr MessageMapEntry<T> OnCommand(WORD id, LRESULT (T::*handler)(WORD, WORD, HWND, BOOL&)) {
  return {id, id, nullptr, handler};
}

// Walks a table; TRUE when an entry handled the message (result in `result`).
template <class T>
BOOL RunMessageMap(T* object, MessageMap<T> map, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT& result) {
  for (const MessageMapEntry<T>& e : map) {
    BOOL handled = TRUE;
    if (e.onMessage != nullptr && message >= e.first && message <= e.last) {
      result = (object->*e.onMessage)(message, wParam, lParam, handled);
    } else if (e.onCommand != nullptr && message == WM_COMMAND && LOWORD(wParam) >= e.first &&
               LOWORD(wParam) <= e.last) {
      result = (object->*e.onCommand)(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam),
                                       handled);
    } else {
      continue;
    }
    if (handled) return TRUE;
  }
  return FALSE;
}

}  // namespace zel

template <DWORD Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, DWORD ExStyle = 0>
struct CWinTraits {
  static DWORD GetWndStyle(DWORD style) { return style == 0 ? Style : style; }
  static DWORD GetWndExStyle(DWORD exStyle) { return exStyle == 0 ? ExStyle : exStyle; }
};
using CControlWinTraits = CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0>;
using CFrameWinTraits = CWinTraits<WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0>;

class CWindow {
 public:
  // {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}: position and size left to the system.
  static const RECT rcDefault;

  HWND m_hWnd = nullptr;

  CWindow(HWND hwnd = nullptr) : m_hWnd(hwnd) {}
  operator HWND() const { return m_hWnd; }
  CWindow& operator=(HWND hwnd) { m_hWnd = hwnd; return *this; }
  void Attach(HWND hwnd) { m_hWnd = hwnd; }
  HWND Detach() { HWND h = m_hWnd; m_hWnd = nullptr; return h; }

  HWND Create(const wchar_t* className, HWND parent, const RECT& rect, const wchar_t* name = nullptr,
              DWORD style = 0, DWORD exStyle = 0, UINT idOrMenu = 0, void* param = nullptr);
  BOOL DestroyWindow();
  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL SetWindowText(const wchar_t* text) { return ::SetWindowTextW(m_hWnd, text); }
  int GetWindowText(wchar_t* buffer, int size) const { return ::GetWindowTextW(m_hWnd, buffer, size); }
  std::wstring GetWindowText() const;
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
  }
  BOOL GetWindowRect(RECT* rect) const { return ::GetWindowRect(m_hWnd, rect); }
  BOOL GetClientRect(RECT* rect) const { return ::GetClientRect(m_hWnd, rect); }
  BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  BOOL MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
  }
  // Centres on `center`, else on the owner (or parent), else on the screen.
  BOOL CenterWindow(HWND center = nullptr);
  BOOL Invalidate(BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
  BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
  // TRUE when the window exists. With `flags`, SetWindowPos(flags | no move/size/z-order) follows.
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  LONG_PTR GetWindowLongPtr(int index) const { return ::GetWindowLongPtrW(m_hWnd, index); }
  LONG_PTR SetWindowLongPtr(int index, LONG_PTR value) { return ::SetWindowLongPtrW(m_hWnd, index, value); }
  HWND SetFocus() { return ::SetFocus(m_hWnd); }
  HWND SetActiveWindow() { return ::SetActiveWindow(m_hWnd); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
  HWND GetParent() const { return ::GetParent(m_hWnd); }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs) { return ::SetTimer(m_hWnd, id, elapseMs, nullptr); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
};

// The part of CWindowImpl that does not depend on the derived class: the window procedure
// shared by every framework window, which finds the C++ object bound to the window.
class CWindowImplRoot : public CWindow {
 public:
  CWindowImplRoot() = default;
  CWindowImplRoot(const CWindowImplRoot&) = delete;
  CWindowImplRoot& operator=(const CWindowImplRoot&) = delete;
  // A window still alive is unbound first (later messages go to DefWindowProcW), then destroyed
  // when this is its thread.
  virtual ~CWindowImplRoot();

  virtual BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    LRESULT& result) = 0;
  // After WM_NCDESTROY, once m_hWnd is null again. The object may delete itself here.
  virtual void OnFinalMessage(HWND hwnd) { (void)hwnd; }
  // What unhandled messages get.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message being handled (null outside a handler).
  const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }

  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Registers the class on first use and creates the window bound to this object.
  HWND CreateBound(const zel::WndClassInfo& info, const char* typeName, HWND parent, const RECT& rect,
                   const wchar_t* name, DWORD style, DWORD exStyle, UINT idOrMenu, void* param);

 private:
  const MSG* m_pCurrentMsg = nullptr;
};

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplRoot {
  static_assert(std::is_same_v<TBase, CWindow>, "framework windows derive from CWindow");

 public:
  static zel::WndClassInfo GetWndClassInfo() { return {}; }
  static DWORD GetWndStyle(DWORD style) { return TWinTraits::GetWndStyle(style); }
  static DWORD GetWndExStyle(DWORD exStyle) { return TWinTraits::GetWndExStyle(exStyle); }

  HWND Create(HWND parent, const RECT& rect = rcDefault, const wchar_t* name = nullptr, DWORD style = 0,
              DWORD exStyle = 0, UINT idOrMenu = 0, void* param = nullptr) {
    return CreateBound(T::GetWndClassInfo(), typeid(T).name(), parent, rect, name, T::GetWndStyle(style),
                       T::GetWndExStyle(exStyle), idOrMenu, param);
  }

  BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    return zel::RunMessageMap<T>(static_cast<T*>(this), T::GetMessageMap(), message, wParam, lParam, result);
  }
};
